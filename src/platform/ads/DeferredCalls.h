#pragma once

#include <functional>
#include <vector>

namespace platform {

// Calls an SDK schedules for later, run on the game thread from the SDK's BeginFrame, never
// inside the call that scheduled them. The clock is real time (unscaled), as a phone's SDK keeps
// running whatever the game's time scale. Cancel drops everything still pending.
class DeferredCalls {
public:
    void After(float seconds, std::function<void()> call);
    // Advances the clock and runs every call that is due, in the order they fall due (calls
    // due at the same moment in the order they were scheduled). Calls scheduled while running
    // wait for the next Advance.
    void Advance(float seconds);
    void Cancel();
    bool Empty() const { return pending_.empty(); }
    double Now() const { return now_; }

private:
    struct Pending {
        double due;
        long long order;
        std::function<void()> call;
    };
    std::vector<Pending> pending_;
    double now_ = 0.0;
    long long nextOrder_ = 0;
    // Bumped by Cancel so calls removed while running are not run.
    long long generation_ = 0;
};

}  // namespace platform
