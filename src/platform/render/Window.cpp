#include "platform/render/Window.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/render/RenderQuality.h"

namespace platform {

struct Window::Handles {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    ~Handles() {
        if (context)
            SDL_GL_DeleteContext(context);
        if (window)
            SDL_DestroyWindow(window);
    }
};

namespace {

std::string NoDisplayAdvice(bool headless) {
    return headless ? std::string()
                    : " - is a display available? Use --headless to run without a window";
}

void RequestContext(bool gles) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

// Mesa's software rasteriser reads LP_NUM_THREADS when the driver starts; by default it starts
// a thread per processor of the machine, not per processor this process may use. On a single
// processor it rasterises on the drawing thread (0): a thread of its own would only take turns
// with it, and costs its tile buffers and stack (3 MB).
void GiveRasteriserEveryCore() {
    const int cores = UsableCores();
    const std::string threads = std::to_string(cores > 1 ? cores : 0);
    setenv("LP_NUM_THREADS", threads.c_str(), 0);
}

// Starts SDL video and loads the GL library once for the whole run: every later window reuses
// them, so the driver is not unloaded and reloaded with each window (Mesa's software driver
// leaks its state on every unload). Headless and windowed cannot be mixed in one run.
void StartVideo(bool headless) {
    static int started = -1;  // -1: not yet, else the headless flag it started with
    if (started == static_cast<int>(headless))
        return;
    if (started != -1) {
        throw WindowError(fmt::format("Window::Create() - video already started {}",
                                      started ? "offscreen (headless)" : "with a display"));
    }
    GiveRasteriserEveryCore();
    if (headless)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    const int failed = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (headless)
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (failed != 0) {
        throw WindowError(fmt::format("Window::Create() - cannot start SDL video: {}{}",
                                      SDL_GetError(), NoDisplayAdvice(headless)));
    }
    // Without a display SDL falls back to a driver that draws nowhere: a window nobody sees
    // would run until killed.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!headless && (driver == "offscreen" || driver == "dummy" || driver == "evdev")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw WindowError(
            fmt::format("Window::Create() - no display to open a window on (SDL "
                        "video driver \"{}\"){}; without a screen run it under "
                        "Xvfb: xvfb-run -s '-screen 0 1280x1024x24' make play",
                        driver, NoDisplayAdvice(headless)));
    }
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        throw WindowError(fmt::format("Window::Create() - cannot load OpenGL: {}{}", SDL_GetError(),
                                      NoDisplayAdvice(headless)));
    }
    started = static_cast<int>(headless);
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowOptions& options) {
    return Open(options, false);
}

std::unique_ptr<Window> Window::CreateHeadless(int width, int height) {
    WindowOptions options;
    options.width = width;
    options.height = height;
    return CreateHeadless(options);
}

std::unique_ptr<Window> Window::CreateHeadless(const WindowOptions& options) {
    WindowOptions offscreen = options;
    offscreen.vsync = false;
    return Open(offscreen, true);
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options, bool headless) {
    if (options.width <= 0 || options.height <= 0) {
        throw WindowError(fmt::format("Window::Create() - invalid window size {}x{}", options.width,
                                      options.height));
    }
    StartVideo(headless);
    auto handles = std::make_unique<Handles>();
    RequestContext(options.gles);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!headless)
        flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen && !headless)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    handles->window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         options.width, options.height, flags);
    if (!handles->window) {
        throw WindowError(fmt::format("Window::Create() - cannot open a window: {}{}",
                                      SDL_GetError(), NoDisplayAdvice(headless)));
    }
    bool gles = options.gles;
    handles->context = SDL_GL_CreateContext(handles->window);
    if (!handles->context && !gles) {
        // A driver without desktop OpenGL (phones, some embedded boards): the same shaders
        // run on OpenGL ES 3.0.
        Log::Info("Window::Create() - no OpenGL 3.3 core context ({}), trying OpenGL ES 3.0",
                  SDL_GetError());
        gles = true;
        RequestContext(true);
        handles->context = SDL_GL_CreateContext(handles->window);
    }
    if (!handles->context) {
        throw WindowError(fmt::format("Window::Create() - cannot create an {} context: {}{}",
                                      gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core", SDL_GetError(),
                                      NoDisplayAdvice(headless)));
    }
    if (!headless && options.vsync && SDL_GL_SetSwapInterval(1) != 0) {
        Log::Warning("Window::Create() - vsync unavailable: {}", SDL_GetError());
    }
    if (headless || !options.vsync)
        SDL_GL_SetSwapInterval(0);
    std::unique_ptr<Window> window(new Window(std::move(handles), headless, gles));
    window->RefreshSize();
    Log::Info("Window::Create() - {}x{}{}{}", window->width_, window->height_,
              headless ? " offscreen" : "", gles ? ", OpenGL ES" : "");
    return window;
}

Window::Window(std::unique_ptr<Handles> handles, bool headless, bool gles)
    : handles_(std::move(handles)), headless_(headless), gles_(gles) {}

Window::~Window() = default;

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(handles_->window);
    if (headless_)
        return;
    const double now = static_cast<double>(SDL_GetPerformanceCounter()) /
                       static_cast<double>(SDL_GetPerformanceFrequency());
    const double wait = pacer_.WaitBefore(now, Time::targetFrameRate());
    if (wait > 0.0)
        SDL_Delay(static_cast<Uint32>(wait * 1000.0));
}

bool Window::RefreshSize() {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(handles_->window, &w, &h);
    if (w <= 0 || h <= 0)
        return false;  // minimised
    const bool changed = w != width_ || h != height_;
    width_ = w;
    height_ = h;
    Screen::SetSize(w, h);
    return changed;
}

void Window::SetFullscreen(bool fullscreen) {
    if (headless_)
        return;
    SDL_SetWindowFullscreen(handles_->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    RefreshSize();
}

}  // namespace platform
