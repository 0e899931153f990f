#include "app/Application.h"

int main(int argc, char** argv) {
    AppOptions options;
    if (auto exitCode = ParseCommandLine(argc, argv, options))
        return *exitCode;
    // A run may hand over to another (a replay watched from the ready screen, then the game
    // again): each gets a fresh engine.
    for (;;) {
        Application app(options);
        const int exitCode = app.Run();
        std::optional<AppOptions> next = app.NextRun();
        if (!next)
            return exitCode;
        options = std::move(*next);
    }
}
