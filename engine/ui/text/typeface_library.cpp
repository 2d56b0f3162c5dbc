/*
 * Keeps one shared atlas per font path, made on the first request and returned again after that.
 */
#include "engine/ui/text/typeface_library.h"

#include "engine/core/resources.h"

namespace engine::ui {

TypefaceLibrary::TypefaceLibrary(const Resources& resources, GlyphAtlasDesc atlasDesc)
    : resources_(resources), atlasDesc_(atlasDesc) {}

std::shared_ptr<GlyphAtlas> TypefaceLibrary::atlas(std::string_view path) {
    if (auto found = atlases_.find(path); found != atlases_.end())
        return found->second;
    auto made = std::make_shared<GlyphAtlas>(Typeface::load(resources_, path), atlasDesc_);
    atlases_.emplace(std::string(path), made);
    return made;
}

bool TypefaceLibrary::flush() {
    // The flush stands left of &&, so one failed atlas does not keep the later ones from being
    // flushed.
    bool ok = true;
    for (auto& [path, atlas] : atlases_)
        ok = atlas->flush() && ok;
    return ok;
}

}  // namespace engine::ui
