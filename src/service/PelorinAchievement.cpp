/*
 * Decides whether an achievement can still be earned and sends the player's requests through
 * PelorinNetClient. IsAchievable combines the configured tables, indexed by ID in Awake, with the
 * history cached in _achievementsAck. GetAchievements therefore has to succeed before
 * AddAchievement can get through; it refreshes the history, while AddAchievement leaves it as it
 * is. Accepted requests then update the points in ZubekaPointManager. Callbacks receive an error
 * code and a text, which is empty on success.
 */
#include "service/PelorinAchievement.h"

#include "platform/core/Log.h"
#include "service/AchievementDay.h"
#include "service/DateTimeText.h"
#include "service/PelorinNetClient.h"
#include "service/PelorinSettings.h"
#include "service/ZubekaPointManager.h"

using platform::Log;

namespace {

constexpr const char* kMarketSkipped = "market is skiped";
constexpr const char* kNoClient = "no PelorinNetClient";

}  // namespace

PelorinAchievement* PelorinAchievement::Current() {
    // Callers must be ready for null, which they get while no instance exists.
    return HasInstance() ? PersistentSingleton::Instance() : nullptr;
}

void PelorinAchievement::VisitFields(platform::FieldVisitor& visit) {
    visit.Field("timeOffsetFromUTC", timeOffsetFromUTC);
    visit.Field("tables", tables);
}

void PelorinAchievement::Awake() {
    if (!ClaimInstance())
        return;
    // The map holds copies, so later changes to `tables` do not reach the lookups. With a
    // duplicate ID the last table wins.
    for (const Table& table : tables)
        _dicTable[table.id] = table;
}

// Only logs the current achievement day, which makes a wrong offset easy to spot.
void PelorinAchievement::Start() {
    ServiceClock::TimePoint start = StartOfDay();
    Log::Info("PelorinAchievement::Start() - utcNow: {}",
              DateTimeText::FormatUtc(ServiceClock::UtcNow()));
    Log::Info("PelorinAchievement::Start() - startTime: {}", DateTimeText::FormatUtc(start));
    Log::Info("PelorinAchievement::Start() - finishTime: {}",
              DateTimeText::FormatUtc(start + std::chrono::hours(24)));
}

// Without settings there is no service configuration, so the market counts as skipped.
bool PelorinAchievement::MarketSkipped() {
    PelorinSettings* settings = PelorinSettings::Current();
    return !settings || settings->IsSkipPelorinMarket();
}

// The pointer refers into _dicTable and is valid only while that entry stays there.
const PelorinAchievement::Table* PelorinAchievement::GetTable(int id) const {
    auto found = _dicTable.find(id);
    return found == _dicTable.end() ? nullptr : &found->second;
}

// An empty text means the achievement can be earned; otherwise the text is the reason it cannot.
std::string PelorinAchievement::IsAchievable(int achievementID) const {
    if (MarketSkipped())
        return kMarketSkipped;
    const Table* table = GetTable(achievementID);
    if (!table)
        return "Can't find table. id: " + std::to_string(achievementID);
    // Tells a history that was not received from one without entries, which passes this check and
    // counts 0.
    if (!_achievementsAck)
        return "achievements is empty";
    int count = GetTodayCompleteCount(achievementID, table->countType,
                                      _achievementsAck->achievementResults);
    // With a limit of 3, a count of 2 still passes and a count of 3 is refused.
    return count < table->limit ? "" : "complete already";
}

ServiceClock::TimePoint PelorinAchievement::StartOfDay() const {
    using namespace std::chrono;
    // StartOf works in whole seconds. For days beginning at 15:00, a call at 10:00 UTC gives 15:00
    // of the day before.
    std::int64_t now = floor<seconds>(ServiceClock::UtcNow()).time_since_epoch().count();
    return ServiceClock::TimePoint(
        seconds(AchievementDay::StartOf(now, timeOffsetFromUTC.hours, timeOffsetFromUTC.minutes)));
}

int PelorinAchievement::GetTodayCompleteCount(
    int achievementID, CountType countType,
    const std::vector<AchievementResult>& achievementResults) const {
    // Taken once, so that all results are compared with the same day even if a new one begins
    // during the loop.
    const ServiceClock::TimePoint start = StartOfDay();
    int count = 0;
    for (const AchievementResult& result : achievementResults) {
        if (result.id != achievementID)
            continue;
        // Total counts every matching entry without reading its timestamp, so an unreadable one is
        // skipped only for Daily.
        if (countType == CountType::Total) {
            ++count;
        } else if (countType == CountType::Daily) {
            auto stamped = DateTimeText::Parse(result.timestamp);
            if (!stamped) {
                Log::Warning(
                    "PelorinAchievement::GetTodayCompleteCount() - unreadable timestamp: {}",
                    result.timestamp);
                continue;
            }
            // An entry stamped exactly at the start belongs to the new day.
            if (*stamped >= start)
                ++count;
        }
    }
    return count;
}

void PelorinAchievement::GetAchievements(ReceiveResult cbReceive) {
    PelorinNetClient* client = PelorinNetClient::Current();
    if (MarketSkipped() || !client) {
        // The skipped market takes precedence over the absent client when the reason is chosen.
        if (cbReceive)
            cbReceive(ErrorCode::Get, MarketSkipped() ? kMarketSkipped : kNoClient);
        return;
    }
    platform::Ref<PelorinAchievement> self(this);
    client->GetAchievements([self, cbReceive](const std::string& error,
                                              const std::optional<GetAchievementsAck>& record) {
        // On an error the history received earlier stays in place.
        if (!error.empty()) {
            if (cbReceive)
                cbReceive(ErrorCode::Get, error);
            return;
        }
        // The object is tested before its member is written, but the caller gets its answer either
        // way.
        if (self)
            self->_achievementsAck = record;
        if (cbReceive)
            cbReceive(ErrorCode::None, "");
    });
}

void PelorinAchievement::AddAchievement(int achievementID, ReceiveAddResult cbReceive) {
    // IsAchievable checks this too, but its refusals are reported as CountLimit; checking first
    // gives this case the code Add.
    if (MarketSkipped()) {
        if (cbReceive)
            cbReceive(ErrorCode::Add, kMarketSkipped, false);
        return;
    }
    // All refusals share the code CountLimit, also an unknown ID or a history not yet received, so
    // only the text tells them apart.
    std::string refusal = IsAchievable(achievementID);
    if (!refusal.empty()) {
        if (cbReceive)
            cbReceive(ErrorCode::CountLimit, refusal, false);
        return;
    }
    PelorinNetClient* client = PelorinNetClient::Current();
    if (!client) {
        if (cbReceive)
            cbReceive(ErrorCode::Add, kNoClient, false);
        return;
    }
    // The table exists, because IsAchievable refuses an ID without one. Copying the points now
    // means the callback does not need this object.
    const int point = GetTable(achievementID)->point;
    client->AddAchievement(achievementID, [cbReceive, point](const std::string& error) {
        if (!error.empty()) {
            if (cbReceive)
                cbReceive(ErrorCode::Add, error, false);
            return;
        }
        // Points are added only after the service has accepted the achievement; the overflow
        // result goes on to the caller.
        bool overflow = ZubekaPointManager::Instance()->AddZubekaPoint(point);
        if (cbReceive)
            cbReceive(ErrorCode::None, "", overflow);
    });
}

void PelorinAchievement::SendAchievement(ReceiveResult cbReceive) {
    PelorinNetClient* client = PelorinNetClient::Current();
    if (MarketSkipped() || !client) {
        if (cbReceive)
            cbReceive(ErrorCode::Send, MarketSkipped() ? kMarketSkipped : kNoClient);
        return;
    }
    client->SendAchievements([cbReceive](const std::string& error) {
        if (!error.empty()) {
            if (cbReceive)
                cbReceive(ErrorCode::Send, error);
            return;
        }
        // Cleared only after a successful send, so a failed one leaves the points unchanged.
        ZubekaPointManager::Instance()->SetZeroZubekaPoint();
        if (cbReceive)
            cbReceive(ErrorCode::None, "");
    });
}
