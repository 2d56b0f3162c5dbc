#include "engine/platform/frame_loop.h"

#include <SDL.h>

#include <chrono>
#include <thread>

#include "engine/core/engine.h"
#include "engine/platform/window.h"

namespace engine {
namespace {

Key keyFor(SDL_Keycode code) {
    switch (code) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Back;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        default:
            return Key::Other;
    }
}

}  // namespace

bool pumpEvents(Engine& engine) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                engine.requestQuit();
                break;
            case SDL_APP_LOWMEMORY:
                engine.notifyLowMemory();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                engine.notifyPause(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                engine.notifyPause(false);
                break;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        engine.notifyFocus(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        engine.notifyFocus(false);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        engine.notifyPause(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        engine.notifyPause(false);
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        engine.requestQuit();
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
                if (!event.key.repeat)
                    engine.input().pressKey(keyFor(event.key.keysym.sym));
                break;
            case SDL_TEXTINPUT:
                engine.input().typeText(event.text.text);
                break;
            default:
                break;
        }
    }
    return !engine.isQuitRequested();
}

int runFrameLoop(Engine& engine, Window& window) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (pumpEvents(engine)) {
        auto now = Clock::now();
        double delta = std::chrono::duration<double>(now - last).count();
        last = now;
        window.clear();
        engine.runFrame(delta);
        window.present();
        if (engine.isQuitRequested())
            break;
        // Swap intervals pace most displays; this keeps the rate when they do not.
        if (int fps = engine.targetFrameRate(); fps > 0) {
            auto frameEnd = now + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(1.0 / fps));
            std::this_thread::sleep_until(frameEnd);
        }
    }
    engine.shutdown();
    return 0;
}

}  // namespace engine
