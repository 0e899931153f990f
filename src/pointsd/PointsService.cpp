/*
 * Turns client API calls into Replies: a call's Authorization value is reduced to a key, the key
 * to its SHA-256 digest, and the store's result to a status and a JSON body. AccountInfo,
 * SignInAddress and Send look the client up first through Authenticate, because they need its id
 * or link state. History and Add hand the digest straight to the store, which finds the client as
 * part of the same call. A client starts with IssueKey, and Send works only once that client is
 * linked to an account.
 */
#include "pointsd/PointsService.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <limits>

#include "pointsd/SecureRandom.h"
#include "service/AchievementDay.h"

namespace pointsd {
namespace {

// Counted in random bytes; the hex text is twice as long, so a key has 64 characters. Changing
// this makes keys already issued fail IsHexKey.
constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kSignInTokenBytes = 32;
constexpr std::string_view kTokenScheme = "Token ";

// Upper-case digits are refused, not folded: the digest is taken over the text, so another
// spelling would be another key.
bool IsHexKey(std::string_view key) {
    if (key.size() != kKeyBytes * 2)
        return false;
    for (char c : key) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

Reply StorageFailure() {
    return Reply::Error(500, "storage failure");
}

}  // namespace

// The store is held by reference and must outlive the service.
PointsService::PointsService(PointsConfig config, PointsStore& store, Clock now)
    : config_(std::move(config)), store_(store), now_(std::move(now)) {}

// By calendar arithmetic, not gmtime: that takes the C library's time-zone lock, which every
// serving thread would queue on for every entry of a history.
std::string PointsService::IsoTimestamp(std::int64_t seconds) {
    using namespace std::chrono;
    const sys_seconds time{std::chrono::seconds(seconds)};
    // floor, not a truncating cast, keeps times before 1970 right: -1 falls on day -1 with
    // 23:59:59 left over, giving 1969-12-31T23:59:59Z.
    const sys_days day = floor<days>(time);
    const year_month_day date(day);
    const hh_mm_ss clock(time - day);
    char text[32];
    std::snprintf(text, sizeof(text), "%04d-%02u-%02uT%02d:%02d:%02dZ",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

std::int64_t PointsService::DayStart(std::int64_t now) const {
    return AchievementDay::StartOf(now, config_.dayStartHours, config_.dayStartMinutes);
}

Reply PointsService::Unauthorized() {
    return Reply::Error(401, "missing or unknown token");
}

std::optional<std::string_view> PointsService::KeyOf(std::string_view authorization) {
    // substr clips at the end of a shorter value, so an empty or short header simply fails to
    // match. The match is case-sensitive and includes the space.
    if (authorization.substr(0, kTokenScheme.size()) != kTokenScheme)
        return std::nullopt;
    std::string_view key = authorization.substr(kTokenScheme.size());
    if (!IsHexKey(key))
        return std::nullopt;
    // A view into the caller's header text, valid only as long as that text is.
    return key;
}

std::optional<PointsService::Caller> PointsService::Authenticate(std::string_view authorization) {
    std::optional<std::string_view> key = KeyOf(authorization);
    if (!key)
        return std::nullopt;
    auto client = store_.FindClient(SecureRandom::Sha256Hex(*key));
    if (!client)
        return std::nullopt;
    // Copies the key, so a Caller does not depend on the header's lifetime.
    return Caller{std::string(*key), *client};
}

// A caller with an unknown key is answered 401 before anything in its request is judged.
Reply PointsService::Rejected(std::string_view authorization, Reply error) {
    // Add looks no client up before it checks the body, so this extra lookup is paid only by
    // requests that are already failing.
    return Authenticate(authorization) ? error : Unauthorized();
}

Reply PointsService::IssueKey() {
    std::string key = SecureRandom::Hex(kKeyBytes);
    if (key.empty())
        return Reply::Error(500, "random generator failure");
    // The store gets only the digest, so this reply is the one place the key is given out. It is
    // sent only after the client has been saved.
    if (!store_.CreateClient(SecureRandom::Sha256Hex(key), now_()))
        return StorageFailure();
    return Reply::Json(200, nlohmann::json{{"client_api_key", key}}.dump());
}

Reply PointsService::AccountInfo(std::string_view authorization) {
    auto caller = Authenticate(authorization);
    if (!caller)
        return Unauthorized();
    // ordered_json keeps the fields in the order written here; plain json would sort them by name.
    nlohmann::ordered_json answer{{"client_api_key", caller->key},
                                  {"public_version", config_.publicVersion},
                                  {"is_connected", caller->client.linked}};
    return Reply::Json(200, answer.dump());
}

Reply PointsService::SignInAddress(std::string_view authorization) {
    auto caller = Authenticate(authorization);
    if (!caller)
        return Unauthorized();
    std::string token = SecureRandom::Hex(kSignInTokenBytes);
    if (token.empty())
        return Reply::Error(500, "random generator failure");
    std::int64_t expiresAt = now_() + config_.signInLifetimeSeconds;
    if (!store_.CreateSignIn(SecureRandom::Sha256Hex(token), caller->client.id, expiresAt)) {
        return StorageFailure();
    }
    nlohmann::ordered_json answer{{"url", config_.publicUrl + "/market/signin/" + token},
                                  {"game_slug", config_.gameId},
                                  {"ott", true}};
    return Reply::Json(200, answer.dump());
}

Reply PointsService::History(std::string_view authorization) {
    std::optional<std::string_view> key = KeyOf(authorization);
    if (!key)
        return Unauthorized();
    std::optional<PointsStore::History> history =
        store_.HistoryForKey(SecureRandom::Sha256Hex(*key));
    // An empty optional means the read failed (500), while clientKnown false means no such key
    // (401). A known client without entries gets "[]".
    if (!history)
        return StorageFailure();
    if (!history->clientKnown)
        return Unauthorized();
    // Written directly: numbers, fixed keys and timestamps need no escaping, and a history
    // is the largest answer the client API gives, asked for after every game.
    std::string answer = "[";
    for (const auto& entry : history->entries) {
        // Only the opening bracket is there before the first entry, so a length above 1 means a
        // comma is due.
        if (answer.size() > 1)
            answer += ',';
        // Entry 7 earned at 0 and unsent becomes
        // {"id":7,"timestamp":"1970-01-01T00:00:00Z","is_sent":false}.
        answer += R"({"id":)" + std::to_string(entry.achievementId) + R"(,"timestamp":")" +
                  IsoTimestamp(entry.earnedAt) + R"(","is_sent":)" +
                  (entry.isSent ? "true}" : "false}");
    }
    answer += ']';
    return Reply::Json(200, answer);
}

Reply PointsService::Add(std::string_view authorization, std::string_view body) {
    std::optional<std::string_view> key = KeyOf(authorization);
    if (!key)
        return Unauthorized();
    // With exceptions turned off, malformed text yields a discarded value instead of a throw.
    nlohmann::json request = nlohmann::json::parse(body, nullptr, false);
    if (request.is_discarded() || !request.is_object())
        return Rejected(authorization, Reply::Error(400, "body must be a JSON object"));
    auto id = request.find("achievement_master_id");
    // The type test must precede get, which throws on a string. 7.0 and "7" are refused, and
    // 2147483648 is caught here before the narrowing below could wrap it.
    if (id == request.end() || !id->is_number_integer() ||
        id->get<std::int64_t>() < std::numeric_limits<std::int32_t>::min() ||
        id->get<std::int64_t>() > std::numeric_limits<std::int32_t>::max()) {
        return Rejected(authorization,
                        Reply::Error(400, "achievement_master_id must be a 32-bit integer"));
    }
    std::int32_t achievementId = id->get<std::int32_t>();
    const AchievementRule* rule = config_.FindRule(achievementId);
    if (!rule) {
        return Rejected(authorization, Reply::Error(400, "unknown achievement_master_id " +
                                                             std::to_string(achievementId)));
    }
    // One clock reading serves both the day start and the entry's time, so a request at the day
    // boundary cannot be counted against one day and stored in another.
    std::int64_t now = now_();
    switch (store_.AddAchievementForKey(SecureRandom::Sha256Hex(*key), *rule, DayStart(now), now)) {
        case PointsStore::AddResult::Added:
            return Reply::Json(200,
                               nlohmann::json{{"achievement_master_id", achievementId}}.dump());
        case PointsStore::AddResult::DailyLimit:
            return Reply::Error(409, "daily limit reached");
        case PointsStore::AddResult::TotalLimit:
            return Reply::Error(409, "total limit reached");
        case PointsStore::AddResult::UnknownClient:
            return Unauthorized();
        // Leaves the switch for the storage failure reply below.
        case PointsStore::AddResult::Failed:
            break;
    }
    return StorageFailure();
}

Reply PointsService::Send(std::string_view authorization) {
    auto caller = Authenticate(authorization);
    if (!caller)
        return Unauthorized();
    // Gives an unlinked client its own answer, distinct from a linked one with nothing to send.
    if (!caller->client.linked)
        return Reply::Error(403, "account is not linked to the market");
    auto sent = store_.MarkSent(caller->client.id, config_.achievements, now_());
    // Tests whether there is a result, not its value: zero entries marked is a success and answers
    // {"sent":0}.
    if (!sent)
        return StorageFailure();
    return Reply::Json(200, nlohmann::json{{"sent", *sent}}.dump());
}

}  // namespace pointsd
