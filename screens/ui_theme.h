#pragma once
// The game's one look, shared by the play screen and the menus: colours,
// corner radii, type sizes and spacing, in reference pixels of the 1080 x 1920
// portrait canvas. Change a value here and every screen follows.

#include "engine/gfx/bitmap.h"

namespace huebook::theme {

using engine::gfx::Rgba8;

// --- Colours -----------------------------------------------------------------
inline constexpr Rgba8 kPaper{247, 243, 236, 255};    // screen background
inline constexpr Rgba8 kSurface{255, 255, 255, 255};  // cards, bars, popups
inline constexpr Rgba8 kSurfaceMuted{238, 233, 226, 255};
inline constexpr Rgba8 kInk{46, 42, 58, 255};       // titles and body text
inline constexpr Rgba8 kMuted{128, 120, 138, 255};  // secondary text, icons at rest
inline constexpr Rgba8 kLine{222, 216, 208, 255};   // separators, outlines
inline constexpr Rgba8 kShadow{70, 50, 40, 34};     // soft shadow under cards
inline constexpr Rgba8 kScrim{30, 24, 36, 150};     // behind a popup
inline constexpr Rgba8 kAccent{94, 104, 214, 255};  // primary buttons, selection
inline constexpr Rgba8 kAccentSoft{226, 229, 250, 255};
inline constexpr Rgba8 kPositive{52, 168, 158, 255};
inline constexpr Rgba8 kWarning{236, 112, 99, 255};
inline constexpr Rgba8 kGold{242, 182, 64, 255};  // coins, premium
inline constexpr Rgba8 kOnAccent{255, 255, 255, 255};
// The picture's own surroundings on the play screen.
inline constexpr Rgba8 kPictureBackdrop{236, 232, 226, 255};
inline constexpr Rgba8 kPictureBorder{200, 196, 190, 255};
inline constexpr Rgba8 kNumbers{96, 92, 104, 255};
// The selected label of a segmented control, on its light slider (0.02, 0.16, 0.41).
inline constexpr Rgba8 kSegmentSelectedText{5, 41, 105, 255};

// --- Shape ---------------------------------------------------------------------
inline constexpr float kRadiusSmall = 16.0f;
inline constexpr float kRadius = 28.0f;
inline constexpr float kRadiusLarge = 44.0f;

// --- Type (em sizes) -------------------------------------------------------------
inline constexpr float kTextCaption = 30.0f;
inline constexpr float kTextBody = 38.0f;
inline constexpr float kTextButton = 42.0f;
inline constexpr float kTextTitle = 56.0f;
inline constexpr float kTextDisplay = 76.0f;

// --- Spacing and sizes ---------------------------------------------------------------
inline constexpr float kGap = 16.0f;
inline constexpr float kPadding = 32.0f;
inline constexpr float kMargin = 48.0f;
// The smallest control: 44 points on a 420 dpi phone is about 115 canvas units.
inline constexpr float kMinTouch = 116.0f;
inline constexpr float kTopBarHeight = 168.0f;
inline constexpr float kButtonHeight = 132.0f;
inline constexpr float kIconButton = 132.0f;
inline constexpr float kSwatch = 132.0f;        // a palette swatch's diameter
inline constexpr float kSwatchPitch = 156.0f;   // swatch centre to centre
inline constexpr float kPaletteHeight = 236.0f;
inline constexpr float kBoosterButton = 148.0f;
inline constexpr float kPopupWidth = 900.0f;

// --- Motion (seconds) -------------------------------------------------------------------
inline constexpr float kFadeDuration = 0.25f;
inline constexpr float kPopupDuration = 0.3f;
inline constexpr float kScreenDuration = 0.35f;

}  // namespace huebook::theme
