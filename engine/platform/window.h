#pragma once
// The application window with its OpenGL ES 3.0 context, on SDL2.
//
// The same code opens a real window on a desktop and an invisible one on SDL's
// offscreen driver (SDL_VIDEODRIVER=offscreen), which is how tests and headless
// runs get a real GL context without a display.

#include <memory>
#include <string>

namespace engine {

struct WindowDesc {
    std::string title = "Huebook";
    int width = 540;  // in screen points; the platform may scale it to fit
    int height = 960;
    bool resizable = true;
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
    // Starts a frame on the window's background colour.
    void clear();
    // Shows what was drawn this frame.
    void present();
    // The SDL video driver in use, e.g. "x11" or "offscreen".
    std::string driverName() const;

private:
    struct Impl;
    WindowDesc desc_;
    Window(std::unique_ptr<Impl> impl, WindowDesc desc);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
