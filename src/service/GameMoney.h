#pragma once

#include <cstdint>
#include <string>

#include "service/ServiceClock.h"

// One dated credit of a money type; stored as JSON with these field names, in this order.
struct GameMoney {
    std::int32_t Year = 0;
    std::int32_t Month = 0;
    std::int32_t Day = 0;
    std::string Type;
    std::int32_t Value = 0;

    GameMoney() = default;
    // Dated with the device's local date of now.
    GameMoney(std::string type, std::int32_t value);

    // True once today's day number is at least GameMoneyManager::EXPIRE_DATE past the credit's.
    bool IsExpired() const;
    // The fixed approximation Year * 365 + Month * 30 + Day, not a calendar count.
    static int DateToDays(const CivilDate& now);
    bool IsSameDay(const GameMoney& currMoney) const;

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("Year", self.Year);
        visit("Month", self.Month);
        visit("Day", self.Day);
        visit("Type", self.Type);
        visit("Value", self.Value);
    }
};
