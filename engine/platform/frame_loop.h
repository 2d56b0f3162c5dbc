#pragma once
// The real frame loop: SDL events become the engine's notifications and keys,
// then one engine frame runs, paced to the engine's target frame rate.
//
// Window close ends the loop; losing and regaining focus and minimising become
// focus and pause notifications; Escape and the Android back button are the
// back key. Mouse, touch and wheel become pointers through a PointerFeed, in
// screen pixels of the window's device screen; a touchpad pinch that SDL
// reports as a gesture counts as wheel notches.

namespace engine {

class Engine;
class PointerFeed;
class Window;

// Runs frames until the window closes or the engine is asked to quit, then
// shuts the engine down. Returns the process exit code.
int runFrameLoop(Engine& engine, Window& window);

// Turns pending SDL events into engine notifications and pointers; false once
// quit was asked.
bool pumpEvents(Engine& engine, Window& window, PointerFeed& feed);

}  // namespace engine
