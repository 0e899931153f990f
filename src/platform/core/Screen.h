#pragma once

namespace platform {

// The size of the drawable area in pixels (the window, or the offscreen target when headless).
class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int width, int height);
};

}  // namespace platform
