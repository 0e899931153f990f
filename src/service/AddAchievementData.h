/*
 * Describes the request once through Fields, whose deduced Self accepts a const or a mutable
 * record.
 */
#pragma once

#include <cstdint>

// Body of addAchievement: {"achievement_master_id":1000}.
struct AddAchievementData {
    std::int32_t achievement_master_id = 0;

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("achievement_master_id", self.achievement_master_id);
    }
};
