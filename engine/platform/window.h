#pragma once
// The application window with its OpenGL ES 3.0 context, on SDL2.
//
// The same code opens a real window on a desktop and an invisible one on SDL's
// offscreen driver (SDL_VIDEODRIVER=offscreen), which is how tests and headless
// runs get a real GL context without a display.
//
// The window shows the device screen (width x height pixels) whole: on a
// desktop it opens scaled down to fit the display, aspect kept; on the
// invisible drivers it is exactly the screen's size. The game always draws the
// full screen size; the viewport scales it into the drawable, with bars if the
// player resizes the window to another shape.

#include <memory>
#include <string>

#include "engine/platform/screen_fit.h"

namespace engine {

struct WindowDesc {
    std::string title = "Huebook";
    int width = 1080;  // the device screen the game draws, in pixels
    int height = 1920;
    bool resizable = true;
    DisplayFit fit;  // how much of a real display the window may take
    // What shows where nothing is drawn: the theme's paper tone.
    float clearRed = 0.96f, clearGreen = 0.95f, clearBlue = 0.93f;
};

class Window {
public:
    // Opens the window; null with the reason in whyNot when there is no display
    // or no GL ES 3 context can be made.
    static std::unique_ptr<Window> open(const WindowDesc& desc, std::string& whyNot);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Size of the drawable area in pixels.
    int pixelWidth() const;
    int pixelHeight() const;
    // Size of the window in the desktop's points, as mouse positions count.
    Extent windowSize() const;
    // The device screen this window shows.
    ScreenSize screen() const { return {.width = desc_.width, .height = desc_.height}; }
    // Window points to screen pixels at the window's current size.
    ScreenMapping screenMapping() const { return ScreenMapping(windowSize(), screen()); }
    // Starts a frame on the window's background colour, the viewport on the screen's area.
    void clear();
    // Shows what was drawn this frame.
    void present();
    // The SDL video driver in use, e.g. "x11" or "offscreen".
    std::string driverName() const;
    // The GL renderer's name, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
    std::string graphicsDeviceName() const;

private:
    struct Impl;
    WindowDesc desc_;
    Window(std::unique_ptr<Impl> impl, WindowDesc desc);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
