#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "platform/input/ShakeDetector.h"

namespace platform {

class InputSystem;

// Drains SDL's event queue into the input system: fingers (normalised coordinates scaled to
// pixels), the left mouse button as touch 0, keys, window close and resize, and shakes of the
// phone from its accelerometer. Does nothing while
// SDL's event subsystem is not running (headless without video).
class SdlEventPump {
public:
    static constexpr int kMouseFingerId = 0;
    static constexpr int kFirstScreenFingerId = 16;

    explicit SdlEventPump(InputSystem& input) : input_(input) {}
    ~SdlEventPump();
    SdlEventPump(const SdlEventPump&) = delete;
    SdlEventPump& operator=(const SdlEventPump&) = delete;
    void Pump();

private:
    int FingerIdFor(int64_t touchId, int64_t fingerId);
    void ForgetFinger(int64_t touchId, int64_t fingerId);
    void HandleFinger(const void* event);
    void HandleMouse(const void* event);
    void HandleKey(const void* event);
    void HandleWindow(const void* event);
    // Opens the first accelerometer once (phones; desktops usually have none).
    void OpenAccelerometer();
    void HandleSensor(const void* event);

    InputSystem& input_;
    // SDL's (device, finger) pairs mapped to the small ids the game sees.
    std::map<std::pair<int64_t, int64_t>, int> fingerIds_;
    bool mouseDown_ = false;
    bool sensorTried_ = false;
    void* accelerometer_ = nullptr;
    ShakeDetector shake_;
};

}  // namespace platform
