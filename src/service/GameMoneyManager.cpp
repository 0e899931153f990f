/*
 * Keeps the credits in memory in moneyDic and mirrors them as JSON in PlayerPrefs. Load creates
 * one list per configured type and sorts it by date; UseMoney and ExpireUpdate rely on that order,
 * since they look only at the front. MoneyUpdate changes a balance and saves it, while AddMoney
 * and UseMoney called directly change memory only and need a Save afterwards.
 */
#include "service/GameMoneyManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <tuple>
#include <utility>

#include "platform/core/Log.h"
#include "platform/net/JsonRecord.h"
#include "platform/prefs/PlayerPrefs.h"
#include "service/MoneySaveLoad.h"

using platform::Log;
using platform::PlayerPrefs;

namespace {

// Callers add in 64 bits and clamp here, so 2147483647 + 1 stays 2147483647 instead of
// overflowing.
int Saturate(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

bool Earlier(const GameMoney& a, const GameMoney& b) {
    return std::tie(a.Year, a.Month, a.Day) < std::tie(b.Year, b.Month, b.Day);
}

}  // namespace

void GameMoneyManager::VisitFields(platform::FieldVisitor& visit) {
    visit.Field("GameMoneyTypes", GameMoneyTypes);
}

void GameMoneyManager::Awake() {
    if (!ClaimInstance())
        return;
    Load();
}

const std::vector<GameMoney>* GameMoneyManager::Credits(const std::string& type) const {
    if (!moneyDic)
        return nullptr;
    // find, unlike operator[], does not create a list for an unknown type, so null keeps meaning
    // not configured or not loaded.
    auto found = moneyDic->find(type);
    return found == moneyDic->end() ? nullptr : &found->second;
}

std::vector<GameMoney>* GameMoneyManager::List(const std::string& type) {
    // Casting const away is allowed because this object is not const here; it saves a second copy
    // of the lookup.
    return const_cast<std::vector<GameMoney>*>(std::as_const(*this).Credits(type));
}

int GameMoneyManager::GetMoney(const std::string& type) const {
    const std::vector<GameMoney>* credits = Credits(type);
    if (!credits)
        return 0;
    std::int64_t sum = 0;
    for (const GameMoney& credit : *credits)
        sum += credit.Value;
    return Saturate(sum);
}

void GameMoneyManager::MoneyUpdate(const std::string& type, int value) {
    if (value > 0) {
        AddMoney(GameMoney(type, value));
    } else if (value < 0) {
        UseMoney(type, value);
    } else {
        // Zero changes nothing, so nothing is saved.
        return;
    }
    Save();
}

void GameMoneyManager::AddMoney(const GameMoney& newAddMoney) {
    std::vector<GameMoney>* credits = List(newAddMoney.Type);
    if (!credits) {
        Log::Warning("GameMoneyManager::AddMoney() - {} is not a configured money type",
                     newAddMoney.Type);
        return;
    }
    // Credits of the same day merge into one entry, since they expire together.
    for (GameMoney& credit : *credits) {
        if (credit.IsSameDay(newAddMoney)) {
            credit.Value = Saturate(std::int64_t{credit.Value} + newAddMoney.Value);
            return;
        }
    }
    // Appending keeps the oldest-first order as long as the new date is not before the last one,
    // which holds for credits dated today.
    credits->push_back(newAddMoney);
}

void GameMoneyManager::UseMoney(const std::string& type, int value) {
    std::vector<GameMoney>* credits = List(type);
    if (!credits)
        return;
    // The debt is negative and moves toward zero. With credits 30 and 50 and a value of -60, the
    // first leaves -30 and is erased, and the second becomes 20. A debt larger than the balance
    // empties the list and the rest is dropped, so callers that must refuse it have to check
    // GetMoney first.
    std::int64_t outstanding = value;
    while (outstanding < 0 && !credits->empty()) {
        std::int64_t left = credits->front().Value + outstanding;
        if (left > 0) {
            credits->front().Value = static_cast<int>(left);
            return;
        }
        credits->erase(credits->begin());
        outstanding = left;
    }
}

void GameMoneyManager::ExpireUpdate(const std::function<void(int)>& callback) {
    if (!moneyDic || moneyDic->empty())
        Load();
    std::int64_t expired = 0;
    for (const std::string& type : GameMoneyTypes) {
        std::vector<GameMoney>* credits = List(type);
        expired = 0;
        // Stopping at the first credit that has not expired is enough, because those behind it are
        // no older.
        while (credits && !credits->empty() && credits->front().IsExpired()) {
            expired += credits->front().Value;
            credits->erase(credits->begin());
        }
    }
    Save();
    Log::Info("GameMoneyManager::ExpireUpdate() - {} GameMoney Expired..", Saturate(expired));
    if (callback)
        callback(Saturate(expired));
}

void GameMoneyManager::ResetMoney(const std::string& type) {
    // The stored entry goes as well as the list; otherwise the next Load would bring the credits
    // back.
    PlayerPrefs::DeleteKey(SAVE_KEY_PREFIX + type);
    if (std::vector<GameMoney>* credits = List(type))
        credits->clear();
}

void GameMoneyManager::ResetAllMoney() {
    for (const std::string& type : GameMoneyTypes)
        ResetMoney(type);
}

std::vector<GameMoney> GameMoneyManager::ReadStored(const std::string& type) {
    const std::string text = PlayerPrefs::GetString(SAVE_KEY_PREFIX + type, "");
    // An empty or single-space entry means no credits and is not reported as unreadable.
    if (text.empty() || text == " ")
        return {};
    MoneySaveLoad stored;
    std::string error = platform::JsonRecord::Parse(text, stored);
    if (!error.empty()) {
        // Kept aside, because the next save replaces the entry.
        const std::string keptKey = SAVE_KEY_PREFIX + type + UNREADABLE_SUFFIX;
        Log::Error("GameMoneyManager::Load() - {}{} is unreadable ({}); kept as {}",
                   SAVE_KEY_PREFIX, type, error, keptKey);
        PlayerPrefs::SetString(keptKey, text);
        return {};
    }
    return stored.MoneyArr;
}

// Replaces the lists in memory with the stored ones, so changes not yet saved are lost. A type
// with nothing stored still gets an empty list, which is what lets AddMoney accept it.
void GameMoneyManager::Load() {
    if (!moneyDic)
        moneyDic.emplace();
    for (const std::string& type : GameMoneyTypes) {
        std::vector<GameMoney>& credits = (*moneyDic)[type];
        credits = ReadStored(type);
        // The stable sort leaves credits of equal date in their stored order.
        std::stable_sort(credits.begin(), credits.end(), &Earlier);
    }
}

void GameMoneyManager::Save() const {
    // Before a Load there is nothing to write, and going on would replace stored credits with
    // empty lists.
    if (!moneyDic || moneyDic->empty())
        return;
    for (const std::string& type : GameMoneyTypes) {
        const std::vector<GameMoney>* credits = Credits(type);
        MoneySaveLoad stored{credits ? *credits : std::vector<GameMoney>{}};
        PlayerPrefs::SetString(SAVE_KEY_PREFIX + type, platform::JsonRecord::Write(stored));
    }
}
