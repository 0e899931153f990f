#pragma once

#include <vector>

#include "service/AchievementResult.h"

// Answer of getAchievements, after the bare array has been wrapped as "achievementResults".
struct GetAchievementsAck {
    std::vector<AchievementResult> achievementResults;

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("achievementResults", self.achievementResults);
    }
};
