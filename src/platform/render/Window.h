#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/render/FramePacer.h"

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
    // An OpenGL ES 3.0 context (as on phones) instead of desktop OpenGL 3.3 core.
    bool gles = false;
};

// The SDL window and its OpenGL 3.3 core context (OpenGL ES 3.0 when asked, or when the driver
// offers no desktop context), or an offscreen one when headless (SDL's offscreen video driver
// with Mesa's EGL software rasteriser: no display, no GPU). Keeps platform::Screen in step with
// the drawable size. Mesa's software rasteriser gets a thread per usable core (on a single core
// it draws on the calling thread) unless LP_NUM_THREADS says otherwise.
class Window {
public:
    // Throws WindowError.
    static std::unique_ptr<Window> Create(const WindowOptions& options);
    static std::unique_ptr<Window> CreateHeadless(int width, int height);
    // Offscreen with the size and context kind of `options` (no vsync, no frame cap).
    static std::unique_ptr<Window> CreateHeadless(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Shows the frame, then waits until the frame is due at the game's target frame rate
    // (Time::targetFrameRate; headless windows never wait).
    void SwapBuffers();
    // Reads the drawable size (after a resize) into platform::Screen; true when it changed.
    bool RefreshSize();
    int drawableWidth() const { return width_; }
    int drawableHeight() const { return height_; }
    bool headless() const { return headless_; }
    // The context is OpenGL ES.
    bool gles() const { return gles_; }
    void SetFullscreen(bool fullscreen);

private:
    struct Handles;
    Window(std::unique_ptr<Handles> handles, bool headless, bool gles);
    static std::unique_ptr<Window> Open(const WindowOptions& options, bool headless);

    std::unique_ptr<Handles> handles_;
    bool headless_;
    bool gles_;
    int width_ = 0;
    int height_ = 0;
    FramePacer pacer_;
};

}  // namespace platform
