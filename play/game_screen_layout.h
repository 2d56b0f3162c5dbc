#pragma once
// The play screen as the player sees it, in a canvas of its own (reference
// 1080 x 1920, portrait), wired to its GameScreen:
//
//   GameScreen                       the state (GameScreen component)
//     Screen                         the screen panel ("game"), full bleed
//       Backdrop                     theme::kPictureBackdrop behind everything
//       Content                      inside the device's safe area:
//         PictureView                the pan and zoom view with the picture
//         TopBar/BackButton          leaves the game (ScreenManager::Back)
//         TopBar/Coins               the coin balance, following every change
//         TopBar/ZoomButton          back to the whole picture
//         GameplayUI/Boosters/{FindButton,BombButton,PaintButton}
//         GameplayUI/Palette/ColorList/.../Item<n>
//         LevelCompleteUI/Card       "Well done!", the award lines, and under
//                                    ContinueButtons: ContinueButton and
//                                    NextPictureButton (the category's next)
//         Notification               the banner (a pill under the top bar)
//         LoadingIndicator           a spinning ring over the picture
//       Effects                      projectiles and the bomb's burst
//       Celebration                  the finish's confetti
//       Wait                         the input blocker
//
// Every control is at least theme::kMinTouch tall. The GameScreen is
// returned before Initialize: the screen manager (or the caller) runs it.
// Main thread only, with the GL context current.

namespace engine {
class Node;
}

namespace huebook {

class GameScreen;

struct GameScreenLayoutDesc {
    // Canvases draw in ascending order; popups should draw above this one.
    int sortOrder = 0;
    // Added to the fitted zoom to give the largest zoom (PictureAreaDesc::maxScale).
    float pictureMaxScale = 1.0f;
};

// Builds the play screen under parent and returns its GameScreen.
GameScreen& buildGameScreen(engine::Node& parent, const GameScreenLayoutDesc& desc = {});

}  // namespace huebook
