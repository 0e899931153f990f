#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Singleton.h"
#include "service/GetAchievementsAck.h"
#include "service/ServiceClock.h"

// The rule book of reward-point achievements: which achievements the game reports, how often
// each may be earned and what it pays; the player's history as last fetched; and the three
// service operations on achievements (fetch the history, add one, send the points).
class PelorinAchievement : public platform::PersistentSingleton<PelorinAchievement> {
public:
    enum class CountType { Total = 0, Daily = 1 };
    friend constexpr auto EnumNames(CountType) {
        using enum CountType;
        return std::to_array<platform::EnumName<CountType>>({{Total, "Total"}, {Daily, "Daily"}});
    }
    enum class ErrorCode { None = 0, CountLimit = 1, Add = 2, Get = 3, Send = 4, OTT = 5 };

    // Time of day, in UTC, at which an achievement day begins.
    struct TimeOffset {
        int hours = 0;
        int minutes = 0;
        NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(TimeOffset, hours, minutes)
    };
    struct Table {
        int id = 0;
        CountType countType = CountType::Total;
        // Earnable while the counted history entries are fewer than this.
        int limit = 0;
        // Credited locally when the service accepts the achievement.
        int point = 0;
        NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(Table, id, countType, limit, point)
    };

    using ReceiveResult = std::function<void(ErrorCode, const std::string&)>;
    using ReceiveAddResult = std::function<void(ErrorCode, const std::string&, bool overflow)>;

    TimeOffset timeOffsetFromUTC;
    std::vector<Table> tables;

    // The component registered on creation; null when there is none.
    static PelorinAchievement* Current();

    const Table* GetTable(int id) const;
    // "" when the achievement may be earned now, otherwise the reason.
    std::string IsAchievable(int achievementID) const;
    int GetTodayCompleteCount(int achievementID, CountType countType,
                              const std::vector<AchievementResult>& achievementResults) const;
    // Start of the current achievement day (the last timeOffsetFromUTC at or before now).
    ServiceClock::TimePoint StartOfDay() const;
    const std::optional<GetAchievementsAck>& History() const { return _achievementsAck; }

    void GetAchievements(ReceiveResult cbReceive);
    void AddAchievement(int achievementID, ReceiveAddResult cbReceive);
    void SendAchievement(ReceiveResult cbReceive);

    void VisitFields(platform::FieldVisitor& visit) override;
    void Awake() override;
    void Start() override;

private:
    static bool MarketSkipped();

    std::unordered_map<int, Table> _dicTable;
    std::optional<GetAchievementsAck> _achievementsAck;
};
