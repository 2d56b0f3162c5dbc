#pragma once
// The ids of the two top-level screens, declared once. The screen manager, the
// screens that carry them and the session compare through these, never the text.

namespace huebook::screen_ids {

// The main menu, at the bottom of the state stack.
inline constexpr const char* kMain = "main";
// The play screen, pushed over the menu while a picture is played.
inline constexpr const char* kGame = "game";

}  // namespace huebook::screen_ids
