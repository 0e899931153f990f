#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace platform {

// The window could not be opened (no display, no OpenGL 3.3); the message says what to do.
struct WindowError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct WindowOptions {
    std::string title = "Pinball";
    int width = 540;  // portrait 9:16
    int height = 960;
    bool fullscreen = false;
    bool vsync = true;
    // Frames per second SwapBuffers never exceeds (0: no cap).
    int frameCap = 60;
};

// The SDL window and its OpenGL 3.3 core context, or an offscreen one when headless (SDL's
// offscreen video driver with Mesa's EGL software rasteriser: no display, no GPU). Keeps
// platform::Screen in step with the drawable size.
class Window {
public:
    // Throws WindowError.
    static std::unique_ptr<Window> Create(const WindowOptions& options);
    static std::unique_ptr<Window> CreateHeadless(int width, int height);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Shows the frame, then waits out the rest of the frame-cap interval.
    void SwapBuffers();
    // Reads the drawable size (after a resize) into platform::Screen; true when it changed.
    bool RefreshSize();
    int drawableWidth() const { return width_; }
    int drawableHeight() const { return height_; }
    bool headless() const { return headless_; }
    void SetFullscreen(bool fullscreen);

private:
    struct Handles;
    Window(std::unique_ptr<Handles> handles, bool headless, int frameCap);
    static std::unique_ptr<Window> Open(const WindowOptions& options, bool headless);

    std::unique_ptr<Handles> handles_;
    bool headless_;
    int frameCap_;
    int width_ = 0;
    int height_ = 0;
    unsigned long long lastSwapTicks_ = 0;
};

}  // namespace platform
