#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "pointsd/PointsConfig.h"
#include "pointsd/PointsStore.h"
#include "pointsd/Reply.h"

namespace pointsd {

// The client API of the reward-points service, independent of the transport. Every operation
// except IssueKey needs the "Authorization" value "Token {key}" of an issued key.
class PointsService {
public:
    // Seconds since 1970-01-01 UTC.
    using Clock = std::function<std::int64_t()>;

    PointsService(PointsConfig config, PointsStore& store, Clock now);

    const PointsConfig& Config() const { return config_; }
    void SetPublicUrl(std::string url) { config_.publicUrl = std::move(url); }

    Reply IssueKey();
    Reply AccountInfo(std::string_view authorization);
    Reply SignInAddress(std::string_view authorization);
    Reply History(std::string_view authorization);
    Reply Add(std::string_view authorization, std::string_view body);
    // Sends the caller's unsent points to the market account its game is linked to.
    Reply Send(std::string_view authorization);

    // The storage and the clock, shared with the market's pages.
    PointsStore& Store() { return store_; }
    std::int64_t Now() const { return now_(); }

    // Start of the achievement day that contains `now`.
    std::int64_t DayStart(std::int64_t now) const;
    static std::string IsoTimestamp(std::int64_t seconds);

private:
    struct Caller {
        std::string key;
        PointsStore::Client client;
    };
    // The key of a well-formed "Token {key}" value, not yet looked up.
    static std::optional<std::string_view> KeyOf(std::string_view authorization);
    std::optional<Caller> Authenticate(std::string_view authorization);
    Reply Rejected(std::string_view authorization, Reply error);
    static Reply Unauthorized();

    PointsConfig config_;
    PointsStore& store_;
    Clock now_;
};

}  // namespace pointsd
