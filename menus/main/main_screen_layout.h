#pragma once
// The main menu's layout: its own canvas (sort order 0) with the full-screen
// Screen "main" on the paper background, the sub-screens (the library, the
// daily pictures, my works, built by their own builders) above the bottom
// navigation row, and the wait overlay over everything.
//
// The sub-screen area and the navigation row lie inside the device's safe
// area, so the sub-screens' own safe-area insets are switched off. Element
// paths for scripts:
//   @MainScreen/Screen/Content/SubScreens/LibraryScreen, .../DailyScreen, .../MyWorksScreen
//   @MainScreen/Screen/Navigation/Row/Library, .../Daily, .../MyWorks, .../Shop  (Icon, Label)
//   @MainScreen/Screen/Navigation/Row/Daily/Icon/Badge
//   @MainScreen/MenuWait/Card/Spinner
// Needs the GL context (the art). Main thread only.

#include <functional>

#include "engine/core/node.h"

namespace huebook {

class MainScreen;
class Screen;

// Builds one sub-screen under the given parent and returns its Screen.
using SubScreenBuilder = std::function<Screen&(engine::Node& parent)>;

// The three sub-screens, in navigation order; each defaults to the real one.
struct MainScreenParts {
    SubScreenBuilder library;
    SubScreenBuilder daily;
    SubScreenBuilder myWorks;
    // The shop, a fourth column when given (it lives with the store's screens).
    SubScreenBuilder shop;
};

// Builds the main menu under parent (a node "MainScreen") and returns its state.
MainScreen& buildMainScreen(engine::Node& parent);
// The same with other sub-screen builders (tests).
MainScreen& buildMainScreen(engine::Node& parent, const MainScreenParts& parts);

}  // namespace huebook
