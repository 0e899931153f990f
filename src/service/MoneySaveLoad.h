#pragma once

#include <vector>

#include "service/GameMoney.h"

// The stored form of one money type: {"MoneyArr":[...]}.
struct MoneySaveLoad {
    std::vector<GameMoney> MoneyArr;

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("MoneyArr", self.MoneyArr);
    }
};
