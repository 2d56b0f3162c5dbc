#pragma once
// The typefaces of the UI, each loaded once from the assets and paired with
// the one glyph atlas all its texts share.
//
// A font that fails to load is remembered as a failed typeface (logged once by
// Typeface), so every text asking for it gets the same atlas and draws nothing.
// Main thread only; flush() needs the GL context. The resources must outlive
// the library.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/text/glyph_atlas.h"

namespace engine {
class Resources;
}

namespace engine::ui {

// The fonts that ship in assets/fonts.
inline constexpr std::string_view kRegularTypefacePath = "fonts/NotoSans-Regular";
inline constexpr std::string_view kBoldTypefacePath = "fonts/NotoSans-Bold";

class TypefaceLibrary {
public:
    explicit TypefaceLibrary(const Resources& resources, GlyphAtlasDesc atlasDesc = {});

    // The atlas of the typeface at a resource path, loaded on first request; never null.
    std::shared_ptr<GlyphAtlas> atlas(std::string_view path);
    // Flushes every atlas; once per frame, before the UI draws. False when one failed.
    bool flush();

private:
    const Resources& resources_;
    GlyphAtlasDesc atlasDesc_;
    std::map<std::string, std::shared_ptr<GlyphAtlas>, std::less<>> atlases_;
};

}  // namespace engine::ui
