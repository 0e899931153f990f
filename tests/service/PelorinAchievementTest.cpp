/*
 * Checks the achievement component against a canned HTTPS server and against a running points
 * server. The component fetches a history, decides from it and from its table whether an
 * achievement may still be earned, asks the server to add it, and credits the row's points once
 * the server accepts; sending clears the balance. Decisions use the history as last fetched, so a
 * test has to fetch before it adds, and fetch again to see its own additions. Callbacks for
 * requests arrive while the world is polled by Await.
 */
#include "service/PelorinAchievement.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <nlohmann/json.hpp>

#include <optional>

#include "MarketBrowser.h"
#include "RunningPointsd.h"
#include "ServiceWorld.h"
#include "TestHttpsServer.h"

namespace {

using testing_support::ServiceWorld;
using testing_support::TestHttpsServer;
using testing_support::Utc;
using CountType = PelorinAchievement::CountType;
using ErrorCode = PelorinAchievement::ErrorCode;

// A row holds the id, how its limit is counted, the limit and the points: 1000 may be earned once
// a day for 50 points, 1001 three times in total for 20.
const std::vector<PelorinAchievement::Table> kTables = {
    {1000, CountType::Daily, 1, 50},
    {1001, CountType::Total, 3, 20},
};

// Collects one callback's arguments. Success is reported with an empty text, so "pending" marks
// that no answer has come yet.
struct Outcome {
    ErrorCode code = ErrorCode::None;
    std::string text = "pending";
    bool overflow = false;
};

class PelorinAchievementTest : public ::testing::Test {
protected:
    // Uses server to build world's settings, so server has to stay declared before world; members
    // are constructed in the order of their declaration.
    explicit PelorinAchievementTest(PelorinAchievement::TimeOffset dayStart = {})
        : world({server.Url("/client-api"), server.CaFile(), kTables, dayStart, 2000}) {}

    // Serves the history and fetches it into the component.
    void FetchHistory(const std::string& json) {
        server.Answer("GET", "/client-api/pinball/getAchievements/", {200, json});
        Outcome fetched = Fetch();
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_EQ(fetched.code, ErrorCode::None) << fetched.text;
    }
    Outcome Fetch() {
        Outcome outcome;
        world.achievement->GetAchievements([&](ErrorCode c, const std::string& t) {
            outcome = {c, t};
        });
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(world.Await([&] { return outcome.text != "pending"; }));
        return outcome;
    }
    Outcome Add(int id) {
        Outcome outcome;
        world.achievement->AddAchievement(id, [&](ErrorCode c, const std::string& t, bool o) {
            outcome = {c, t, o};
        });
        EXPECT_TRUE(world.Await([&] { return outcome.text != "pending"; }));
        return outcome;
    }
    Outcome Send() {
        Outcome outcome;
        world.achievement->SendAchievement([&](ErrorCode c, const std::string& t) {
            outcome = {c, t};
        });
        EXPECT_TRUE(world.Await([&] { return outcome.text != "pending"; }));
        return outcome;
    }

    TestHttpsServer server;
    ServiceWorld world;
};

TEST_F(PelorinAchievementTest, AchievabilityFollowsTheLimitsOfTheTable) {
    struct Case {
        const char* name;
        const char* history;
        int id;
        const char* expected;
    };
    // The day runs from 2024-05-03 00:00 UTC. 08:00 at +09:00 is 23:00 UTC on 2 May and does not
    // count, while 23:30 on 2 May at -01:00 is 00:30 UTC on 3 May and does. A total limit ignores
    // dates, so entries without a timestamp count towards it; a daily limit skips an entry whose
    // timestamp cannot be read.
    const Case cases[] = {
        {"daily entry of today", R"([{"id":1000,"timestamp":"2024-05-03T00:00:00Z"}])", 1000,
         "complete already"},
        {"daily entry of yesterday", R"([{"id":1000,"timestamp":"2024-05-02T23:59:59Z"}])", 1000,
         ""},
        {"daily entry of another id", R"([{"id":1001,"timestamp":"2024-05-03T08:00:00Z"}])", 1000,
         ""},
        {"total of three, any dates",
         R"([{"id":1001,"timestamp":"2020-01-01T00:00:00Z"},{"id":1001,"timestamp":"2023-06-01T00:00:00Z"},
             {"id":1001,"timestamp":"2024-05-03T09:00:00Z"}])",
         1001, "complete already"},
        {"total of two", R"([{"id":1001},{"id":1001}])", 1001, ""},
        {"zone named in the text", R"([{"id":1000,"timestamp":"2024-05-03T08:00:00+09:00"}])", 1000,
         ""},
        {"zone west of UTC, after the start",
         R"([{"id":1000,"timestamp":"2024-05-02T23:30:00-01:00"}])", 1000, "complete already"},
        {"unreadable timestamp", R"([{"id":1000,"timestamp":"yesterday-ish"}])", 1000, ""},
        {"unknown id", "[]", 77, "Can't find table. id: 77"},
    };
    for (const Case& c : cases) {
        FetchHistory(c.history);
        EXPECT_EQ(world.achievement->IsAchievable(c.id), c.expected) << c.name;
    }
}

TEST_F(PelorinAchievementTest, EntriesAreComparedAsInstantsWhateverTheDeviceZone) {
    const char* saved = getenv("TZ");
    // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
    std::string previous = saved ? saved : "";
    // POSIX writes the sign the other way round: JST-9 is nine hours ahead of UTC.
    setenv("TZ", "JST-9", 1);
    tzset();
    // 08:00 in Tokyo is 23:00 UTC of the day before: not today's entry.
    FetchHistory(R"([{"id":1000,"timestamp":"2024-05-03T08:00:00+09:00"}])");
    EXPECT_EQ(world.achievement->IsAchievable(1000), "");
    // TZ belongs to the whole process, so it is restored, or removed if it was not set, for the
    // tests that follow.
    if (saved) {
        setenv("TZ", previous.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

class PelorinAchievementLateDayTest : public PelorinAchievementTest {
protected:
    // Moves the start of the day to 15:00 UTC.
    PelorinAchievementLateDayTest() : PelorinAchievementTest({15, 0}) {}
};

TEST_F(PelorinAchievementLateDayTest, ADayStartingAt1500UtcBeganYesterdayAt1000) {
    world.SetNow(Utc(2024, 5, 3, 10));
    EXPECT_EQ(world.achievement->StartOfDay(), Utc(2024, 5, 2, 15));
    // One second before the current day began at 15:00 on 2 May.
    FetchHistory(R"([{"id":1000,"timestamp":"2024-05-02T14:59:59Z"}])");
    EXPECT_EQ(world.achievement->IsAchievable(1000), "") << "stamped in the day before";
    FetchHistory(R"([{"id":1000,"timestamp":"2024-05-02T16:00:00Z"}])");
    EXPECT_EQ(world.achievement->IsAchievable(1000), "complete already")
        << "yesterday 16:00 UTC lies in the current day";
    // Only the clock moves here. The history is not fetched again, so the same entry drops out
    // because the day changed.
    world.SetNow(Utc(2024, 5, 3, 15));
    EXPECT_EQ(world.achievement->StartOfDay(), Utc(2024, 5, 3, 15));
    EXPECT_EQ(world.achievement->IsAchievable(1000), "") << "a new day began at 15:00";
}

TEST_F(PelorinAchievementTest, RefusalsAnswerAtOnceWithoutARequest) {
    // Nothing has been fetched yet, and without a history an add is refused rather than let
    // through.
    Outcome outcome = Add(1000);
    EXPECT_EQ(outcome.code, ErrorCode::CountLimit);
    EXPECT_EQ(outcome.text, "achievements is empty");

    FetchHistory("[]");
    const size_t requests = server.Requests().size();
    outcome = {};
    // Called directly and not through Add, which would poll while waiting. The outcome is checked
    // with no poll in between, so the callback must run inside the call.
    world.achievement->AddAchievement(77, [&](ErrorCode c, const std::string& t, bool o) {
        outcome = {c, t, o};
    });
    EXPECT_EQ(outcome.code, ErrorCode::CountLimit) << "answered before any poll";
    EXPECT_EQ(outcome.text, "Can't find table. id: 77");
    EXPECT_EQ(server.Requests().size(), requests);
}

TEST_F(PelorinAchievementTest, SkippedMarketAnswersEachOperationWithItsOwnCode) {
    world.settings->SkipPelorinMarket(true);
    std::vector<Outcome> outcomes;
    world.achievement->GetAchievements([&](ErrorCode c, const std::string& t) {
        outcomes.push_back({c, t});
    });
    world.achievement->AddAchievement(1000, [&](ErrorCode c, const std::string& t, bool o) {
        outcomes.push_back({c, t, o});
    });
    world.achievement->SendAchievement([&](ErrorCode c, const std::string& t) {
        outcomes.push_back({c, t});
    });
    // ASSERT, since the lines below index the vector. The three callbacks have already run without
    // any poll.
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(outcomes[0].code, ErrorCode::Get);
    EXPECT_EQ(outcomes[1].code, ErrorCode::Add);
    EXPECT_EQ(outcomes[2].code, ErrorCode::Send);
    for (const Outcome& o : outcomes)
        EXPECT_EQ(o.text, "market is skiped");
    EXPECT_EQ(world.achievement->IsAchievable(1000), "market is skiped");
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(PelorinAchievementTest, AcceptedAddCreditsTheRowsPointsAndFailuresChangeNothing) {
    FetchHistory(R"([{"id":1001,"timestamp":"2024-05-01T00:00:00Z"}])");
    server.Answer("POST", "/client-api/pinball/addAchievement/", {200, "{}"});
    Outcome added = Add(1000);
    EXPECT_EQ(added.code, ErrorCode::None);
    EXPECT_EQ(added.text, "");
    EXPECT_FALSE(added.overflow);
    EXPECT_EQ(world.points->GetZubekaPoint(), 50);
    // The history is as fetched, so the same achievement still passes until the next fetch.
    EXPECT_EQ(Add(1000).code, ErrorCode::None);
    EXPECT_EQ(world.points->GetZubekaPoint(), 100);

    // The history holds one of the three entries allowed for 1001, so the local check passes and
    // the refusal comes from the server. The error text is the status line, not the message in the
    // body.
    server.Answer("POST", "/client-api/pinball/addAchievement/",
                  {409, R"({"error":"daily limit reached"})"});
    Outcome refused = Add(1001);
    EXPECT_EQ(refused.code, ErrorCode::Add);
    EXPECT_EQ(refused.text, "HTTP/1.1 409 Conflict");
    EXPECT_EQ(world.points->GetZubekaPoint(), 100);

    // The body is a valid empty list, but the status is an error, so it must not replace the
    // history of one entry.
    server.Answer("GET", "/client-api/pinball/getAchievements/", {500, "[]"});
    EXPECT_EQ(Fetch().code, ErrorCode::Get);
    ASSERT_TRUE(world.achievement->History().has_value());
    EXPECT_EQ(world.achievement->History()->achievementResults.size(), 1u)
        << "kept after a failure";

    server.Answer("POST", "/client-api/pinball/sendAchievements/", {403, "{}"});
    EXPECT_EQ(Send().code, ErrorCode::Send);
    // A refused send keeps the points; only the accepted one below takes them to 0.
    EXPECT_EQ(world.points->GetZubekaPoint(), 100);
    server.Answer("POST", "/client-api/pinball/sendAchievements/", {200, "{}"});
    Outcome sent = Send();
    EXPECT_EQ(sent.code, ErrorCode::None);
    EXPECT_EQ(sent.text, "");
    EXPECT_EQ(world.points->GetZubekaPoint(), 0);
}

TEST_F(PelorinAchievementTest, OverflowOfTheRunIsReportedWithTheAdd) {
    // Lowered so that two adds of 50 points reach it: 50 does not overflow, 100 does.
    world.points->overflowLimt = 100;
    FetchHistory("[]");
    server.Answer("POST", "/client-api/pinball/addAchievement/", {200, "{}"});
    EXPECT_FALSE(Add(1000).overflow);
    EXPECT_TRUE(Add(1000).overflow);
}

TEST(PelorinAchievementServerTest, EarnsOncePerDayAndSendsAfterTheSignIn) {
    pointsd::PointsConfig config;
    // The same limits as in kTables, so that game and server agree on when an achievement is used
    // up.
    config.achievements = {{1000, 1, 0}, {1001, 0, 3}};
    config.passwordOpsLimit = 1;
    config.passwordMemoryKib = 8;
    testing_support::RunningPointsd pointsd(config);
    ServiceWorld world({pointsd.ApiBase(), pointsd.CaFile(), kTables, {}, 2000});
    // 10:00 UTC on 3 May 2024.
    world.SetNow(std::chrono::system_clock::from_time_t(1714730400));  // the server's clock

    // The outcome lives in this call, and the callbacks started here write to it by reference, so
    // it must outlast the wait before it is returned.
    auto step = [&](auto start) {
        Outcome outcome;
        start(outcome);
        EXPECT_TRUE(world.Await([&] { return outcome.text != "pending"; }));
        return outcome;
    };
    auto fetch = [&] {
        return step([&](Outcome& o) {
            world.achievement->GetAchievements([&o](ErrorCode c, const std::string& t) {
                o = {c, t};
            });
        });
    };
    auto add = [&](int id) {
        return step([&](Outcome& o) {
            world.achievement->AddAchievement(id, [&o](ErrorCode c, const std::string& t, bool f) {
                o = {c, t, f};
            });
        });
    };
    std::string key;
    world.client->GetUserID([&](const std::string&, const std::string& k) { key = k; });
    // The requests below authenticate with this key, so they have to wait for it.
    ASSERT_TRUE(world.Await([&] { return !key.empty(); }));

    EXPECT_EQ(fetch().code, ErrorCode::None);
    EXPECT_EQ(add(1000).code, ErrorCode::None);
    EXPECT_EQ(world.points->GetZubekaPoint(), 50);
    // Without this second fetch the old history would still allow 1000, and the request would go
    // to the server instead of being refused here.
    EXPECT_EQ(fetch().code, ErrorCode::None);
    Outcome again = add(1000);
    EXPECT_EQ(again.code, ErrorCode::CountLimit);
    EXPECT_EQ(again.text, "complete already");

    // Without a linked account the service refuses the send and the points stay.
    Outcome refused = step([&](Outcome& o) {
        world.achievement->SendAchievement([&o](ErrorCode c, const std::string& t) { o = {c, t}; });
    });
    EXPECT_EQ(refused.code, ErrorCode::Send);
    EXPECT_EQ(world.points->GetZubekaPoint(), 50);

    std::string url;
    world.client->GetOneTimeToken(
        [&](const std::string&, const std::optional<GetOnTimeTokenAck>& r) {
            // "none" ends the wait when no token was given, so a failure shows at the next check
            // and not as a timeout.
            url = r ? r->url : "none";
        });
    ASSERT_TRUE(world.Await([&] { return !url.empty(); }));
    EXPECT_EQ(testing_support::RegisterAndLink(pointsd.Port(), url), 200);

    Outcome sent = step([&](Outcome& o) {
        world.achievement->SendAchievement([&o](ErrorCode c, const std::string& t) { o = {c, t}; });
    });
    EXPECT_EQ(sent.code, ErrorCode::None);
    EXPECT_EQ(world.points->GetZubekaPoint(), 0);
    // The history is fetched again because is_sent is set on the server and shows up here only
    // after a fetch.
    EXPECT_EQ(fetch().code, ErrorCode::None);
    EXPECT_TRUE(world.achievement->History()->achievementResults.at(0).is_sent);
}

// Days that begin at 15:00 UTC (midnight in UTC+9): across the UTC date change the game and the
// server must still count the same day, or a refused add would be retried for ever.
TEST(PelorinAchievementServerTest, GameAndServerAgreeOnADayStartingAt1500Utc) {
    pointsd::PointsConfig config;
    config.achievements = {{1000, 1, 0}};
    config.dayStartHours = 15;
    testing_support::RunningPointsd pointsd(config);
    ServiceWorld world({pointsd.ApiBase(), pointsd.CaFile(), kTables, {15, 0}, 2000});
    // Both clocks move together; if one stayed behind, the two sides would disagree about the day
    // for that reason alone.
    auto setNow = [&](ServiceClock::TimePoint now) {
        world.SetNow(now);
        pointsd.SetNow(std::chrono::system_clock::to_time_t(now));
    };
    auto await = [&](auto start) {
        // An empty text is a success, so an optional is needed to tell it from no answer yet.
        std::optional<std::string> result;
        start([&result](const std::string& text) { result = text; });
        EXPECT_TRUE(world.Await([&] { return result.has_value(); }));
        return result.value_or("no answer");
    };
    auto fetch = [&] {
        return await([&](auto done) {
            world.achievement->GetAchievements(
                [done](ErrorCode, const std::string& text) { done(text); });
        });
    };
    // Goes through the client and so past the component's own check, which lets the server decide
    // by itself. An empty error means that it accepted.
    auto serverAdds = [&] {
        return await([&](auto done) { world.client->AddAchievement(1000, done); }).empty();
    };
    std::string key;
    world.client->GetUserID([&](const std::string&, const std::string& k) { key = k; });
    ASSERT_TRUE(world.Await([&] { return !key.empty(); }));

    // One hour into the day that began at 15:00 on 2 May.
    setNow(Utc(2024, 5, 2, 16));
    EXPECT_EQ(fetch(), "");
    EXPECT_EQ(world.achievement->IsAchievable(1000), "");
    EXPECT_TRUE(serverAdds());

    // Just before midnight UTC, at midnight, and one minute before the day ends: all three lie in
    // the day that began at 15:00 on 2 May, so both sides must refuse.
    for (auto now : {Utc(2024, 5, 2, 23, 59), Utc(2024, 5, 3, 0), Utc(2024, 5, 3, 14, 59)}) {
        setNow(now);
        EXPECT_EQ(fetch(), "");
        EXPECT_EQ(world.achievement->IsAchievable(1000), "complete already");
        EXPECT_FALSE(serverAdds()) << "the server holds the same day";
    }
    // The next day starts exactly now, and 15:00 itself already belongs to it.
    setNow(Utc(2024, 5, 3, 15));
    EXPECT_EQ(fetch(), "");
    EXPECT_EQ(world.achievement->IsAchievable(1000), "");
    EXPECT_TRUE(serverAdds());
}

}  // namespace
