/*
 * Opens an SDL window with an OpenGL ES context and frames each picture in it. Opening goes in a
 * fixed order: video driver, GL attributes, window, then context; a failure at any step returns
 * null with a reason, and Impl releases whatever was made so far. After that, clear begins a frame
 * and present swaps it onto the display.
 */
#include "engine/platform/window.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/text.h"

namespace engine {

// Owns the SDL handles and one reference on the video and event subsystems. The context goes
// before its window and the subsystems go last, since both handles depend on them.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    ~Impl() {
        if (context)
            SDL_GL_DeleteContext(context);
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
};

Window::Window(std::unique_ptr<Impl> impl, WindowDesc desc)
    : desc_(std::move(desc)), impl_(std::move(impl)) {}
// Defined here because unique_ptr can only destroy Impl where its full type is known.
Window::~Window() = default;

std::unique_ptr<Window> Window::open(const WindowDesc& desc, std::string& whyNot) {
    // SDL falls back to its invisible drivers when it finds no display; only a
    // caller that asked for one by name (tests, headless runs) gets it.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    bool headlessAsked =
        asked && (SDL_strcasecmp(asked, "offscreen") == 0 || SDL_strcasecmp(asked, "dummy") == 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log::info(str("[Window] No video driver: ", SDL_GetError()));
        whyNot = "no display available";
        return nullptr;
    }
    // Created straight after the subsystems start, so each early return below also gives them
    // back.
    auto impl = std::make_unique<Impl>();
    // The driver can only be checked now, as SDL picks it during initialisation.
    const char* driver = SDL_GetCurrentVideoDriver();
    bool invisible = driver && (SDL_strcasecmp(driver, "offscreen") == 0 ||
                                SDL_strcasecmp(driver, "dummy") == 0);
    if (invisible && !headlessAsked) {
        whyNot = "no display available";
        return nullptr;
    }
    // SDL reads these attributes when the window and context are created, so they have to be set
    // first. The 8 stencil bits are what canvas masks need.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (desc.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    ScreenSize screen{.width = desc.width, .height = desc.height};
    Extent size{.width = desc.width, .height = desc.height};
    SDL_Rect usable{};
    // Invisible drivers have no desktop to fit; they draw at the screen's size.
    if (!invisible && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        size = fitWindowToDisplay(screen, {.width = usable.w, .height = usable.h}, desc.fit);
    }
    impl->window = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, size.width, size.height, flags);
    if (!impl->window) {
        whyNot = str("could not open a window (", SDL_GetError(), ")");
        return nullptr;
    }
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        whyNot = str("could not create an OpenGL ES 3.0 context (", SDL_GetError(), ")");
        return nullptr;
    }
    // Asks for swaps in step with the display's refresh. The result is not checked, so a driver
    // that refuses leaves present unpaced.
    SDL_GL_SetSwapInterval(1);
    // The GL strings can be read here because creating the context also made it current.
    log::info(str("[Window] ", SDL_GetCurrentVideoDriver(), ", ", size.width, " x ", size.height,
                  " for a ", desc.width, " x ", desc.height, " screen, ",
                  reinterpret_cast<const char*>(glGetString(GL_RENDERER)), ", ",
                  reinterpret_cast<const char*>(glGetString(GL_VERSION))));
    return std::unique_ptr<Window>(new Window(std::move(impl), desc));
}

// Drawable pixels can outnumber window points on a high-density display: a 540 x 960 window at 2x
// has 1080 x 1920 pixels. Viewports use these, mouse positions use windowSize.
int Window::pixelWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}

int Window::pixelHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}

Extent Window::windowSize() const {
    Extent size;
    SDL_GetWindowSize(impl_->window, &size.width, &size.height);
    return size;
}

void Window::clear() {
    int width = pixelWidth(), height = pixelHeight();
    glViewport(0, 0, width, height);
    glClearColor(desc_.clearRed, desc_.clearGreen, desc_.clearBlue, 1.0f);
    // glClear is not limited by the viewport, so the bars get the background colour too.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // GL counts y from the bottom, but the picture is centred, so its offsets need no flip. A 1200
    // x 1200 drawable showing a 1080 x 1920 screen gets a viewport 675 wide starting at x 263,
    // rounded from 262.5. An empty drawable keeps the full viewport set above.
    AreaRect shown = letterbox({.width = width, .height = height}, screen());
    if (shown.width > 0.0f && shown.height > 0.0f) {
        glViewport(static_cast<GLint>(std::lround(shown.x)),
                   static_cast<GLint>(std::lround(shown.y)),
                   static_cast<GLsizei>(std::lround(shown.width)),
                   static_cast<GLsizei>(std::lround(shown.height)));
    }
}

void Window::present() {
    SDL_GL_SwapWindow(impl_->window);
}

std::string Window::graphicsDeviceName() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString gives null when no context is current, and a std::string must not be built from
    // null.
    return name ? name : "";
}

std::string Window::driverName() const {
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

}  // namespace engine
