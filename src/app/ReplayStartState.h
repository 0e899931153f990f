#pragma once

#include <string>
#include <utility>
#include <vector>

// The stored values the game reads while it plays (the play count, which decides when an
// interstitial advert shows, and the best scores), captured when a recording starts and put
// back into a private preference store before a replay, so both start from the same state.
class ReplayStartState {
public:
    using Values = std::vector<std::pair<std::string, std::string>>;
    static Values Capture();
    // Throws std::runtime_error naming the value that cannot be used.
    static void Apply(const Values& values);
};
