#pragma once

namespace platform {

// The frame loop's clocks. Inside FixedUpdate, deltaTime is the fixed step.
class Time {
public:
    static float deltaTime();
    static float fixedDeltaTime();
    static float unscaledDeltaTime();
    // Scaled seconds since the program started and since the current scene was loaded.
    static double time();
    static double timeSinceLevelLoad();
    static float timeScale();
    static void SetTimeScale(float scale);
    static long long frameCount();
    // The frame rate the windowed loop aims for (60 unless the game asks otherwise).
    static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
};

}  // namespace platform
