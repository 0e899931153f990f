#pragma once

#include <chrono>

#include "app/AppOptions.h"
#include "platform/core/Engine.h"

// Sets up the engine and its systems from the options, runs the frame loop and reports.
class Application {
public:
    explicit Application(AppOptions options);
    int Run();

private:
    bool Finished() const;
    void PrintStats(double wallSeconds) const;

    AppOptions options_;
    platform::Engine engine_;
};
