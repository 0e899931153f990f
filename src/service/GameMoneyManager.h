#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Singleton.h"
#include "service/GameMoney.h"

// A small money ledger kept across scene loads: named balances (money types), each a list of
// dated credits, oldest first, so that credits expire by age and debits use the oldest first.
// Each type is stored in the preference store under "MoneyDatas_" + type.
class GameMoneyManager : public platform::PersistentSingleton<GameMoneyManager> {
public:
    static constexpr int EXPIRE_DATE = 180;
    static constexpr const char* SAVE_KEY_PREFIX = "MoneyDatas_";
    // An entry that cannot be read is copied under its key + this suffix before it is replaced.
    static constexpr const char* UNREADABLE_SUFFIX = "_unreadable";

    std::vector<std::string> GameMoneyTypes;

    // Sum of the type's credits, saturated to the 32-bit range; 0 for an unknown type.
    int GetMoney(const std::string& type) const;
    // A positive value credits, a negative one debits; either is saved at once.
    void MoneyUpdate(const std::string& type, int value);
    void AddMoney(const GameMoney& newAddMoney);
    void UseMoney(const std::string& type, int value);
    // Removes expired credits, saves, and reports the amount removed of the last type.
    void ExpireUpdate(const std::function<void(int)>& callback);
    void ResetMoney(const std::string& type);
    void ResetAllMoney();
    void Load();
    void Save() const;

    // The credits of a type, oldest first; null for a type that is not configured.
    const std::vector<GameMoney>* Credits(const std::string& type) const;

    void VisitFields(platform::FieldVisitor& visit) override;
    void Awake() override;

private:
    std::vector<GameMoney>* List(const std::string& type);
    static std::vector<GameMoney> ReadStored(const std::string& type);

    std::optional<std::map<std::string, std::vector<GameMoney>>> moneyDic;
};
