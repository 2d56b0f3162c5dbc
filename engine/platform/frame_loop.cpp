/*
 * Drives the game from SDL. Each turn of runFrameLoop drains the event queue through pumpEvents,
 * steps the pointer feed, then clears, runs and presents one engine frame. Application, window,
 * key, text and drop events go straight to the engine, while mouse, wheel, gesture and finger
 * events pass through pointerEvent into the PointerFeed, which turns window coordinates into
 * screen pointers. Quitting is a flag on the engine, so a window close and a request from game
 * code end the loop the same way.
 */
#include "engine/platform/frame_loop.h"

#include <SDL.h>

#include <chrono>
#include <thread>

#include "engine/core/engine.h"
#include "engine/platform/pointer_feed.h"
#include "engine/platform/window.h"

namespace engine {
namespace {

// Keys without a meaning of their own still arrive, as Key::Other, so a press of any key can be
// noticed.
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
        case SDLK_BACKSPACE:
            return Key::Backspace;
        default:
            return Key::Other;
    }
}

// A gesture's distance change counts in touch-device units (its whole width
// is 1); a spread over a third of the pad should feel like a few notches.
constexpr float kNotchesPerGestureUnit = 12.0f;

// A direct device is a touch screen, whose finger positions match places in the window. A
// touchpad's do not, so its fingers must not become pointers.
bool isDirectTouch(SDL_TouchID device) {
    return SDL_GetTouchDeviceType(device) == SDL_TOUCH_DEVICE_DIRECT;
}

// Translates one pointer event into calls on the feed, all in window coordinates. The feed does
// the mapping to screen pixels and decides whether a press counts.
void pointerEvent(const SDL_Event& event, Window& window, Input& input, PointerFeed& feed) {
    switch (event.type) {
        // SDL also reports touches as a mouse; the fingers already came as fingers.
        case SDL_MOUSEBUTTONDOWN:
            // Only the left button acts as a pointer; the touch id check keeps one tap from
            // pressing twice, once as a finger and once as a mouse.
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
                feed.mouseDown(input, float(event.button.x), float(event.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
                feed.mouseUp(input, float(event.button.x), float(event.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID)
                feed.mouseMove(input, float(event.motion.x), float(event.motion.y));
            break;
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID)
                break;
            // preciseY keeps the fractions of a notch that smooth wheels and touchpads send. A
            // flipped direction means the system reversed the sign, so it is turned back.
            float notches = event.wheel.preciseY;
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                notches = -notches;
            int x = 0, y = 0;
            // The cursor's position is asked for separately, since it becomes the centre handed to
            // the feed.
            SDL_GetMouseState(&x, &y);
            feed.wheel(float(x), float(y), notches);
            break;
        }
        case SDL_MULTIGESTURE:
            // Fingers of a touch screen are pointers already; a touchpad's are not.
            if (!isDirectTouch(event.mgesture.touchId)) {
                int x = 0, y = 0;
                SDL_GetMouseState(&x, &y);
                // A spread that widens by 0.25 of the pad gives 0.25 * 12 = 3 notches; fingers
                // closing give a negative count.
                feed.wheel(float(x), float(y), event.mgesture.dDist * kNotchesPerGestureUnit);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (!isDirectTouch(event.tfinger.touchId))
                break;
            // Finger positions come as fractions of the window.
            Extent size = window.windowSize();
            // In a window 540 wide, a fraction of 0.5 becomes 270, the same units the mouse events
            // use.
            float x = event.tfinger.x * float(size.width);
            float y = event.tfinger.y * float(size.height);
            auto finger = static_cast<std::int64_t>(event.tfinger.fingerId);
            if (event.type == SDL_FINGERDOWN)
                feed.fingerDown(input, finger, x, y);
            else if (event.type == SDL_FINGERMOTION)
                feed.fingerMove(input, finger, x, y);
            else
                feed.fingerUp(input, finger, x, y);
            break;
        }
        default:
            break;
    }
}

}  // namespace

bool pumpEvents(Engine& engine, Window& window, PointerFeed& feed) {
    SDL_Event event;
    // The whole queue is emptied even after a quit request, so events behind it are still
    // delivered and the answer is given once at the end.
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
                        // Minimising a desktop window stands in for a phone app going to the
                        // background, and restoring it for the return.
                        engine.notifyPause(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        engine.notifyPause(false);
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        engine.requestQuit();
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // The mapping depends on the window's size; with the old one, presses
                        // after a resize would land in the wrong place.
                        feed.setMapping(window.screenMapping());
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
                // A held key counts as one press. Repeated characters still come through
                // SDL_TEXTINPUT, which is not filtered.
                if (!event.key.repeat)
                    engine.input().pressKey(keyFor(event.key.keysym.sym));
                break;
            case SDL_TEXTINPUT:
                engine.input().typeText(event.text.text);
                break;
            case SDL_DROPFILE:
                // SDL passes ownership of the file name to the receiver of the event, so it is
                // freed here, after dropFile has used it.
                if (event.drop.file) {
                    engine.input().dropFile(event.drop.file);
                    SDL_free(event.drop.file);
                }
                break;
            default:
                pointerEvent(event, window, engine.input(), feed);
                break;
        }
    }
    return !engine.isQuitRequested();
}

int runFrameLoop(Engine& engine, Window& window) {
    using Clock = std::chrono::steady_clock;
    // A steady clock does not jump when the system time is changed, so a delta cannot be negative.
    auto last = Clock::now();
    engine.setScreen(window.screen());
    PointerFeed feed(window.screenMapping());
    while (pumpEvents(engine, window, feed)) {
        auto now = Clock::now();
        // Measured from start to start, so it includes the previous frame's work, its present and
        // its sleep.
        double delta = std::chrono::duration<double>(now - last).count();
        last = now;
        // Stepped before runFrame so that pointer changes from a wheel pinch are in the input this
        // frame reads.
        feed.step(engine.input(), delta);
        window.clear();
        engine.runFrame(delta);
        window.present();
        // A quit asked for during the frame leaves at once, without the pacing sleep.
        if (engine.isQuitRequested())
            break;
        // Swap intervals pace most displays; this keeps the rate when they do not.
        if (int fps = engine.targetFrameRate(); fps > 0) {
            // The deadline counts from the frame's start: at 60 fps it is about 16.7 ms after now,
            // so 10 ms of work leaves about 6.7 ms of sleep. A late frame does not sleep, and the
            // next one starts its own count rather than catching up. A target of zero or less
            // skips the sleep.
            auto frameEnd = now + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(1.0 / fps));
            std::this_thread::sleep_until(frameEnd);
        }
    }
    engine.shutdown();
    return 0;
}

}  // namespace engine
