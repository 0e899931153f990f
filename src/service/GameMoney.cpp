/*
 * Dates a new credit with the local day and measures its age as a difference of DateToDays
 * numbers.
 */
#include "service/GameMoney.h"

#include "service/GameMoneyManager.h"

GameMoney::GameMoney(std::string type, std::int32_t value) : Type(std::move(type)), Value(value) {
    CivilDate today = ServiceClock::LocalToday();
    Year = today.year;
    Month = today.month;
    Day = today.day;
}

bool GameMoney::IsExpired() const {
    // A credit of 1 January expires on 1 July: (7 * 30 + 1) - (1 * 30 + 1) = 180.
    return DateToDays(ServiceClock::LocalToday()) - DateToDays({Year, Month, Day}) >=
           GameMoneyManager::EXPIRE_DATE;
}

int GameMoney::DateToDays(const CivilDate& now) {
    return now.year * 365 + now.month * 30 + now.day;
}

bool GameMoney::IsSameDay(const GameMoney& currMoney) const {
    return Year == currMoney.Year && Month == currMoney.Month && Day == currMoney.Day;
}
