/*
 * Reads SDL's queue until it is empty and turns the events it knows into calls on InputSystem.
 * Pump picks a handler by event type; the finger, mouse and key handlers convert units or codes,
 * then inject with a time worked out from the event's age. Finger ids, the mouse button and the
 * shake detector keep state from one Pump to the next. Closing and resizing act directly on
 * InputSystem and Screen, so they still work while a feed diverts the injected calls.
 */
#include "platform/input/SdlEventPump.h"

#include <SDL.h>

#include <algorithm>
#include <optional>

#include "platform/core/Screen.h"
#include "platform/input/InputSystem.h"

namespace platform {
namespace {

// Android's back button counts as Escape and the keypad's Enter as Return. Keys without a match
// give nullopt and are dropped by HandleKey.
std::optional<Key> KeyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Escape;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_z:
            return Key::Z;
        case SDLK_m:
            return Key::M;
        case SDLK_q:
            return Key::Q;
        case SDLK_LEFT:
            return Key::LeftArrow;
        case SDLK_RIGHT:
            return Key::RightArrow;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_s:
            return Key::S;
        default:
            return std::nullopt;
    }
}

// The drawable size of a window in pixels (larger than its size in points on HiDPI screens).
std::pair<int, int> DrawableSize(SDL_Window* window) {
    int w = 0;
    int h = 0;
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) {
        SDL_GL_GetDrawableSize(window, &w, &h);
    } else {
        SDL_GetWindowSizeInPixels(window, &w, &h);
    }
    return {w, h};
}

// Mouse coordinates are window points from the top-left; touches are screen pixels from the
// bottom-left.
Vector2 MouseToPixels(Uint32 windowId, int x, int y) {
    // Stays at 1 when the window is gone or has no size, which also avoids dividing by zero.
    // Example: a 400x300 point window on an 800x600 pixel screen scales by 2, so the mouse at
    // (100, 50) becomes (200, 500).
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) {
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(window, &w, &h);
        if (w > 0 && h > 0) {
            scaleX = static_cast<float>(Screen::width()) / static_cast<float>(w);
            scaleY = static_cast<float>(Screen::height()) / static_cast<float>(h);
        }
    }
    return {static_cast<float>(x) * scaleX,
            static_cast<float>(Screen::height()) - static_cast<float>(y) * scaleY};
}

// Seconds between an event and now.
double AgeOf(Uint32 timestamp) {
    // The unsigned subtraction stays right when SDL's 32-bit millisecond counter wraps: an event
    // at 4294967290 read at 10 is 16 ms old, giving 0.016.
    return static_cast<double>(SDL_GetTicks() - timestamp) / 1000.0;
}

// SDL gives fingers as fractions of the window from the top-left, so y is flipped before scaling:
// (0.25, 0.25) on 800x600 becomes (200, 450).
Vector2 FingerToPixels(float x, float y) {
    return {x * static_cast<float>(Screen::width()),
            (1.0f - y) * static_cast<float>(Screen::height())};
}

}  // namespace

SdlEventPump::~SdlEventPump() {
    if (accelerometer_)
        SDL_SensorClose(static_cast<SDL_Sensor*>(accelerometer_));
}

void SdlEventPump::OpenAccelerometer() {
    // Set before anything can fail, so a device without a sensor is not probed again every frame.
    sensorTried_ = true;
    if (SDL_WasInit(SDL_INIT_SENSOR) == 0 && SDL_InitSubSystem(SDL_INIT_SENSOR) != 0)
        return;
    // Stops at the first accelerometer that opens; one that fails to open leaves the pointer null
    // and the search goes on.
    for (int i = 0; i < SDL_NumSensors() && !accelerometer_; ++i) {
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL)
            accelerometer_ = SDL_SensorOpen(i);
    }
}

void SdlEventPump::Pump() {
    // Comes before the sensor probe, so the single attempt is saved until SDL's events are
    // running.
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0)
        return;
    if (!sensorTried_)
        OpenAccelerometer();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                input_.RequestQuit();
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                HandleFinger(&event);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEMOTION:
                HandleMouse(&event);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                HandleKey(&event);
                break;
            case SDL_WINDOWEVENT:
                HandleWindow(&event);
                break;
            case SDL_SENSORUPDATE:
                HandleSensor(&event);
                break;
            default:
                break;
        }
    }
}

// Gives a known finger its id again, or a new one the lowest free id from 16 up. With 16 and 17
// down, lifting 16 frees it for the next finger.
int SdlEventPump::FingerIdFor(int64_t touchId, int64_t fingerId) {
    const auto key = std::make_pair(touchId, fingerId);
    if (auto found = fingerIds_.find(key); found != fingerIds_.end())
        return found->second;
    int id = kFirstScreenFingerId;
    while (
        std::ranges::any_of(fingerIds_, [id](const auto& entry) { return entry.second == id; })) {
        ++id;
    }
    fingerIds_[key] = id;
    return id;
}

void SdlEventPump::ForgetFinger(int64_t touchId, int64_t fingerId) {
    fingerIds_.erase(std::make_pair(touchId, fingerId));
}

// The handlers take a const void* so that SdlEventPump.h needs no SDL header.
void SdlEventPump::HandleFinger(const void* raw) {
    const SDL_TouchFingerEvent& f = static_cast<const SDL_Event*>(raw)->tfinger;
    // Touches SDL makes up from the mouse: the mouse is already touch 0.
    if (f.touchId == SDL_MOUSE_TOUCHID)
        return;
    const Vector2 position = FingerToPixels(f.x, f.y);
    const int id = FingerIdFor(f.touchId, f.fingerId);
    input_.InjectTouchAt(id, position, f.type != SDL_FINGERUP,
                         input_.EventTime(AgeOf(f.timestamp)));
    // Freed only after the release has used the id. If a new finger takes it in the same frame,
    // its press waits in the tracker until the tick after the release.
    if (f.type == SDL_FINGERUP)
        ForgetFinger(f.touchId, f.fingerId);
}

// A mouse touch exists only while the left button is held. Motion without it is ignored, and
// motion with it is injected as a press, which moves the finger already down.
void SdlEventPump::HandleMouse(const void* raw) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    if (e.type == SDL_MOUSEMOTION) {
        // Mouse events SDL makes up from fingers: the fingers are already touches.
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_)
            return;
        input_.InjectTouchAt(kMouseFingerId,
                             MouseToPixels(e.motion.windowID, e.motion.x, e.motion.y), true,
                             input_.EventTime(AgeOf(e.motion.timestamp)));
        return;
    }
    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
        return;
    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
    // A second press or release in a row changes nothing and is dropped.
    if (down == mouseDown_)
        return;
    mouseDown_ = down;
    input_.InjectTouchAt(kMouseFingerId, MouseToPixels(e.button.windowID, e.button.x, e.button.y),
                         down, input_.EventTime(AgeOf(e.button.timestamp)));
}

void SdlEventPump::HandleKey(const void* raw) {
    const SDL_KeyboardEvent& k = static_cast<const SDL_Event*>(raw)->key;
    // Auto-repeat of a held key is not a new press.
    if (k.repeat != 0)
        return;
    if (const auto key = KeyOf(k.keysym.sym))
        input_.InjectKeyAt(*key, k.type == SDL_KEYDOWN, input_.EventTime(AgeOf(k.timestamp)));
}

void SdlEventPump::HandleSensor(const void* raw) {
    const SDL_SensorEvent& e = static_cast<const SDL_Event*>(raw)->sensor;
    // Other sensors may report too, so only readings from the one opened here reach the shake
    // detector.
    if (!accelerometer_ ||
        e.which != SDL_SensorGetInstanceID(static_cast<SDL_Sensor*>(accelerometer_))) {
        return;
    }
    if (shake_.Feed(e.data[0], e.data[1], e.data[2]))
        input_.InjectShake();
}

void SdlEventPump::HandleWindow(const void* raw) {
    const SDL_WindowEvent& w = static_cast<const SDL_Event*>(raw)->window;
    if (w.event == SDL_WINDOWEVENT_CLOSE) {
        input_.RequestQuit();
        return;
    }
    // SDL sends this for size changes made by the program as well as by the user.
    if (w.event != SDL_WINDOWEVENT_SIZE_CHANGED)
        return;
    SDL_Window* window = SDL_GetWindowFromID(w.windowID);
    // The event's own size stands in when the window can no longer be found. An empty size is
    // ignored, so Screen keeps its last usable one.
    const auto [width, height] = window ? DrawableSize(window) : std::pair{w.data1, w.data2};
    if (width > 0 && height > 0)
        Screen::SetSize(width, height);
}

}  // namespace platform
