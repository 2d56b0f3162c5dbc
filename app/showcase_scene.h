#pragma once
// The widget showcase: one 1080 x 1920 portrait screen with a card for every
// widget of the UI toolkit, for eyeballing the look and for end-to-end tests.
//
// Its canvas node is "Showcase" and every card sits under "Showcase/Cards" by
// name. Scripts rely on two of them: tapping "Showcase/Cards/Button/Demo/Tap"
// turns the text of "Showcase/Cards/Button/Demo/Status" from "Not tapped yet"
// into "Tapped 1 time" ("Tapped N times" after more taps), and
// "Showcase/Cards/Toggle/Demo/Switch" flips "Showcase/Cards/Toggle/Demo/State"
// between "On" and "Off". The art is drawn procedurally at build time, so the
// scene needs the GL context and no asset files beyond the fonts.

namespace engine {
class Node;
}

namespace huebook {

void buildShowcaseScene(engine::Node& root);

}  // namespace huebook
