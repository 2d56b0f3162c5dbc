/*
 * Gives the text tests one set of assets and one regular typeface, each made on first use and
 * shared from then on.
 */
#pragma once
// The shipped assets and fonts for the text tests.

#include <cstdlib>
#include <memory>

#include "engine/core/resources.h"
#include "engine/ui/text/glyph_atlas.h"
#include "engine/ui/text/typeface.h"
#include "engine/ui/text/typeface_library.h"

namespace texttest {

inline const engine::Resources& shippedAssets() {
    static const engine::Resources resources = [] {
        // Read only on the first call; an unset or empty variable selects HUEBOOK_TEST_ASSETS.
        const char* folder = std::getenv("HUEBOOK_ASSETS_DIR");
        return engine::Resources(folder && *folder ? folder : HUEBOOK_TEST_ASSETS);
    }();
    return resources;
}

inline std::shared_ptr<engine::ui::Typeface> regularTypeface() {
    static auto typeface =
        engine::ui::Typeface::load(shippedAssets(), engine::ui::kRegularTypefacePath);
    return typeface;
}

}  // namespace texttest
