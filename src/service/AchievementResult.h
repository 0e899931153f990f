#pragma once

#include <cstdint>
#include <string>

// One entry of the player's achievement history; `timestamp` is a date and time text.
struct AchievementResult {
    std::int32_t id = 0;
    std::string timestamp;
    bool is_sent = false;

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("id", self.id);
        visit("timestamp", self.timestamp);
        visit("is_sent", self.is_sent);
    }
};
