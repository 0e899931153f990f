/*
 * Passes reads, resets and changes of the balance straight to the money ledger, and keeps a
 * separate count of credits that Awake starts from zero.
 */
#include "service/ZubekaPointManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "service/GameMoneyManager.h"

void ZubekaPointManager::VisitFields(platform::FieldVisitor& visit) {
    visit.Field("overflowLimt", overflowLimt);
}

void ZubekaPointManager::Awake() {
    if (!ClaimInstance())
        return;
    _pointCounter = 0;
}

int ZubekaPointManager::GetZubekaPoint() const {
    return GameMoneyManager::Instance()->GetMoney(GAMEMONEY_TYPE);
}

void ZubekaPointManager::SetZeroZubekaPoint() {
    GameMoneyManager::Instance()->ResetMoney(GAMEMONEY_TYPE);
}

bool ZubekaPointManager::AddZubekaPoint(int val) {
    GameMoneyManager::Instance()->MoneyUpdate(GAMEMONEY_TYPE, val);
    std::int64_t counter = _pointCounter;
    // Debits do not lower the count. With the limit at 2000 and 1990 counted, a credit of 30 makes
    // 2020: the call returns true and 20 is carried over.
    if (val > 0)
        counter += val;
    bool overflow = counter >= overflowLimt;
    if (overflow)
        counter -= overflowLimt;
    _pointCounter =
        static_cast<int>(std::min<std::int64_t>(counter, std::numeric_limits<int>::max()));
    return overflow;
}
