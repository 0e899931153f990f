/*
 * Exercises the points API of a running pointsd server from the outside: issuing keys, adding
 * achievements under limits, linking an account through a one-time address, and refusing bad
 * requests. Most tests take a key from NewKey, act with it through the fixture's helpers and then
 * read the history or account info to see what was really stored. Time is moved with the server's
 * Advance, so day changes and expiry need no waiting. Two tests need no server and check timestamp
 * formatting and the start of the achievement day directly on PointsService.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <optional>

#include "MarketBrowser.h"
#include "RunningPointsd.h"
#include "platform/net/HttpClient.h"

namespace {

using platform::HttpClient;
using platform::HttpRequest;
using platform::HttpResponse;
using testing_support::PollUntil;
using testing_support::RunningPointsd;

// Each achievement is an id, a daily limit and a total limit, where 0 means no limit: 1000 once a
// day, 1001 three times in total, 1002 twice a day but three times in total. The password costs
// are the lowest the config loader accepts, which keeps registration fast. The day start is left
// at its default, and the daily limit test counts on that being midnight UTC.
pointsd::PointsConfig LimitConfig() {
    pointsd::PointsConfig config;
    config.gameSlug = "pinball";
    config.publicVersion = 7;
    config.achievements = {{1000, 1, 0}, {1001, 0, 3}, {1002, 2, 3}};
    config.passwordOpsLimit = 1;
    config.passwordMemoryKib = 8;
    return config;
}

class PointsServerTest : public ::testing::Test {
protected:
    PointsServerTest() : server(LimitConfig()) { client.SetCaBundle(server.CaFile()); }

    HttpResponse Call(HttpRequest::Method method, const std::string& endpoint,
                      const std::string& key, const std::string& body = "") {
        // The body goes out as given, even when it is not valid JSON. An empty key leaves out the
        // Authorization header altogether, as getId needs none.
        HttpRequest request{method, server.ApiBase() + "/pinball/" + endpoint + "/", {}, body};
        if (!key.empty())
            request.headers.push_back({"Authorization", "Token " + key});
        return Exchange(std::move(request));
    }
    HttpResponse Exchange(HttpRequest request) {
        // Blocks until the callback has filled result, so tests read as a plain sequence of
        // requests. If nothing arrives, the expectation fails and status 0 is returned.
        std::optional<HttpResponse> result;
        client.Send(std::move(request), [&](const HttpResponse& r) { result = r; });
        EXPECT_TRUE(PollUntil(client, [&] { return result.has_value(); }));
        return result.value_or(HttpResponse{"no answer", 0, ""});
    }
    std::string NewKey() {
        HttpResponse r = Call(HttpRequest::Method::Post, "getId", "");
        EXPECT_EQ(r.status, 200) << r.body;
        return nlohmann::json::parse(r.body).at("client_api_key").get<std::string>();
    }
    // Returns only the status, which is how a limit shows itself: 200 when the achievement is
    // stored, 409 when a limit is reached.
    long Add(const std::string& key, int id) {
        return Call(HttpRequest::Method::Post, "addAchievement", key,
                    "{\"achievement_master_id\":" + std::to_string(id) + "}")
            .status;
    }
    nlohmann::json History(const std::string& key) {
        HttpResponse r = Call(HttpRequest::Method::Get, "getAchievements", key);
        EXPECT_EQ(r.status, 200) << r.body;
        return nlohmann::json::parse(r.body);
    }
    nlohmann::json AccountInfo(const std::string& key) {
        return nlohmann::json::parse(Call(HttpRequest::Method::Get, "getAccountInfo", key).body);
    }
    // Sends no Authorization header, as when somebody opens the address in a browser without a
    // session.
    HttpResponse Open(const std::string& url) {
        return Exchange({HttpRequest::Method::Get, url, {}, ""});
    }

    RunningPointsd server;
    HttpClient client;
};

// The second key is there to prove that keys differ; the account info then has to echo the key it
// was asked with.
TEST_F(PointsServerTest, IssuesDistinctRandomKeysThatIdentifyTheAccount) {
    std::string first = NewKey();
    std::string second = NewKey();
    EXPECT_EQ(first.size(), 64u);
    EXPECT_NE(first, second);

    nlohmann::json info = AccountInfo(first);
    EXPECT_EQ(info["client_api_key"], first);
    EXPECT_EQ(info["public_version"], 7);
    EXPECT_EQ(info["is_connected"], false);
}

TEST_F(PointsServerTest, EveryOtherEndpointNeedsTheTokenOfAnIssuedKey) {
    std::string key = NewKey();
    // Has the length of a real key but was never issued, so it can be refused only by looking it
    // up.
    std::string unknown(64, 'a');
    struct Endpoint {
        HttpRequest::Method method;
        const char* name;
    };
    const Endpoint endpoints[] = {{HttpRequest::Method::Get, "getAccountInfo"},
                                  {HttpRequest::Method::Post, "getOtt"},
                                  {HttpRequest::Method::Get, "getAchievements"},
                                  {HttpRequest::Method::Post, "addAchievement"},
                                  {HttpRequest::Method::Post, "sendAchievements"}};
    // No value means that no header is sent at all, which differs from the empty header after it.
    // The rest are near misses: the scheme is case-sensitive, exactly one space must follow it,
    // and a real key with one more character is not accepted.
    const std::vector<std::optional<std::string>> badHeaders = {std::nullopt,
                                                                "",
                                                                "Token ",
                                                                "Token " + unknown,
                                                                "Bearer " + key,
                                                                "token " + key,
                                                                "Token " + key + "0",
                                                                "Token  " + key};
    for (const Endpoint& e : endpoints) {
        for (const auto& header : badHeaders) {
            // Every request carries a body that would be a valid addAchievement, so one that
            // slipped past the key check would leave an entry for the history check after the
            // loops.
            HttpRequest request{e.method,
                                server.ApiBase() + "/pinball/" + e.name + "/",
                                {},
                                R"({"achievement_master_id":1000})"};
            if (header)
                request.headers.push_back({"Authorization", *header});
            HttpResponse r = Exchange(std::move(request));
            EXPECT_EQ(r.status, 401) << e.name << " with " << header.value_or("(none)");
            EXPECT_TRUE(nlohmann::json::parse(r.body).contains("error")) << r.body;
        }
    }
    EXPECT_TRUE(History(key).empty()) << "no refused request may have added anything";
}

// The key is judged before the body: an unknown key is 401 whatever it sends.
TEST_F(PointsServerTest, AddAchievementChecksTheKeyBeforeTheBody) {
    const std::string known = NewKey();
    const std::string unknown(64, 'a');
    const char* bodies[] = {"{", "[]", R"({"achievement_master_id":"1000"})",
                            R"({"achievement_master_id":4242})"};
    for (const char* body : bodies) {
        // Each body is sent twice: with the known key its own fault decides and gives 400, with
        // the unknown key the answer must be 401. The bodies are broken JSON, an array, an id
        // given as text and an id that is not configured.
        for (const auto& [key, status] : {std::pair{known, 400}, std::pair{unknown, 401}}) {
            HttpResponse r = Exchange({HttpRequest::Method::Post,
                                       server.ApiBase() + "/pinball/addAchievement/",
                                       {{"Authorization", "Token " + key}},
                                       body});
            EXPECT_EQ(r.status, status) << body;
        }
    }
}

TEST_F(PointsServerTest, DailyLimitResetsWhenTheAchievementDayChanges) {
    std::string key = NewKey();
    EXPECT_EQ(Add(key, 1000), 200);
    EXPECT_EQ(Add(key, 1000), 409);
    // The server's clock starts at 10:00:00 UTC, so 14 hours less one second leads to the last
    // second of the day. The next add succeeds one second later, which shows that the limit
    // follows the calendar day and not the 24 hours after the first add.
    server.Advance(14 * 3600 - 1);  // 23:59:59
    EXPECT_EQ(Add(key, 1000), 409);
    server.Advance(1);  // midnight UTC
    EXPECT_EQ(Add(key, 1000), 200);
    EXPECT_EQ(History(key).size(), 2u);
}

TEST_F(PointsServerTest, TotalLimitHoldsAcrossDays) {
    std::string key = NewKey();
    // One add on each of three days reaches the total of 3, so the fourth is refused although
    // nothing was added on that day.
    for (int day = 0; day < 3; ++day) {
        EXPECT_EQ(Add(key, 1001), 200);
        server.Advance(24 * 3600);
    }
    EXPECT_EQ(Add(key, 1001), 409);
    // Both limits of one achievement apply; the other key is counted on its own.
    std::string other = NewKey();
    // With 2 a day and 3 in total, the third add on the first day meets the daily limit. On the
    // next day one more is accepted, making three, and the following one is refused by the total
    // although the day's allowance is not used up.
    EXPECT_EQ(Add(other, 1002), 200);
    EXPECT_EQ(Add(other, 1002), 200);
    EXPECT_EQ(Add(other, 1002), 409);
    server.Advance(24 * 3600);
    EXPECT_EQ(Add(other, 1002), 200);
    EXPECT_EQ(Add(other, 1002), 409);
}

TEST_F(PointsServerTest, ConcurrentAddsCannotExceedALimit) {
    std::string key = NewKey();
    int done = 0;
    int accepted = 0;
    // The requests are sent without waiting for answers, so several can be under way at once. If
    // the server checked the limit and stored the entry in separate steps, two of them could both
    // find the daily limit of 1 still free.
    for (int i = 0; i < 12; ++i) {
        client.Send({HttpRequest::Method::Post,
                     server.ApiBase() + "/pinball/addAchievement/",
                     {{"Authorization", "Token " + key}},
                     R"({"achievement_master_id":1000})"},
                    [&](const HttpResponse& r) {
                        ++done;
                        accepted += r.status == 200;
                    });
    }
    // The count of accepted requests means something only once all twelve have answered, hence the
    // ASSERT.
    ASSERT_TRUE(PollUntil(client, [&] { return done == 12; }));
    EXPECT_EQ(accepted, 1);
}

TEST_F(PointsServerTest, HistoryIsABareArrayWithUtcTimestamps) {
    std::string key = NewKey();
    // A new account must give an empty array, not null or an object wrapped around the list.
    EXPECT_EQ(History(key), nlohmann::json::array());
    Add(key, 1000);
    server.Advance(90);
    Add(key, 1001);
    nlohmann::json history = History(key);
    ASSERT_EQ(history.size(), 2u);
    // Compares the whole object, so an additional or renamed field fails as well. Entries come
    // oldest first, and the second one lies 90 seconds after 10:00:00.
    EXPECT_EQ(
        history[0],
        (nlohmann::json{{"id", 1000}, {"timestamp", "2024-05-03T10:00:00Z"}, {"is_sent", false}}));
    EXPECT_EQ(history[1]["timestamp"], "2024-05-03T10:01:30Z");
}

TEST(PointsServiceTimestampTest, WritesUtcCalendarTimes) {
    // Covers the places where calendar arithmetic tends to slip. For -1 the division into days
    // must round down, giving day -1 and second 86399; rounding towards zero would leave day 0
    // with a negative time. The others are a leap day in a century year, the last second of a leap
    // year and an ordinary moment.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "1970-01-01T00:00:00Z"},          {-1, "1969-12-31T23:59:59Z"},
        {951782400, "2000-02-29T00:00:00Z"},  {1735689599, "2024-12-31T23:59:59Z"},
        {1714730490, "2024-05-03T10:01:30Z"},
    };
    for (auto [seconds, text] : cases)
        EXPECT_EQ(pointsd::PointsService::IsoTimestamp(seconds), text) << seconds;
}

TEST_F(PointsServerTest, OneTimeSignInLinksOnceAndThenSendMarksEntriesSent) {
    std::string key = NewKey();
    Add(key, 1000);
    // The key is valid here, so the refusal is 403 and not 401: the account is not linked yet.
    EXPECT_EQ(Call(HttpRequest::Method::Post, "sendAchievements", key).status, 403);

    HttpResponse ott = Call(HttpRequest::Method::Post, "getOtt", key);
    ASSERT_EQ(ott.status, 200);
    nlohmann::json answer = nlohmann::json::parse(ott.body);
    std::string url = answer.at("url");
    EXPECT_EQ(url.rfind(server.Url("/market/signin/"), 0), 0u) << url;
    // The answer carries a number under this name, whereas the configured gameSlug is the text
    // "pinball".
    EXPECT_TRUE(answer.at("game_slug").is_number_integer());
    EXPECT_EQ(AccountInfo(key)["is_connected"], false);

    // The browser works with paths on the server, so the scheme, host and port are cut off the
    // address.
    std::string path = url.substr(server.Url("").size());
    testing_support::MarketBrowser browser(server.Port());
    browser.Get(path);
    // Registering passes the sign-in path as next. The account is linked only by the later POST to
    // that path, so merely loading the address, as a link preview might, does not use it up.
    browser.Submit("/market/register",
                   {{"email", "one@example.com"}, {"password", "a good password"}, {"next", path}});
    EXPECT_EQ(browser.Get(path).status, 200);
    EXPECT_EQ(AccountInfo(key)["is_connected"], false) << "a GET links nothing";
    EXPECT_EQ(browser.Submit(path, {}).status, 200);
    EXPECT_EQ(AccountInfo(key)["is_connected"], true);
    EXPECT_EQ(Open(url).status, 410) << "the address is single-use";

    EXPECT_EQ(Call(HttpRequest::Method::Post, "sendAchievements", key).status, 200);
    EXPECT_EQ(History(key)[0]["is_sent"], true);
    // Added after the send, so it must stay unsent: sending marks the entries that exist at that
    // time, not the account as a whole.
    Add(key, 1001);
    EXPECT_EQ(History(key)[1]["is_sent"], false);
}

TEST_F(PointsServerTest, SignInAddressesExpireAndCannotBeGuessed) {
    std::string key = NewKey();
    std::string url =
        nlohmann::json::parse(Call(HttpRequest::Method::Post, "getOtt", key).body)["url"];
    // The configured lifetime is left at its default, which 301 seconds must exceed. An address
    // that was issued but has expired answers 410, while one that was never issued answers 404.
    server.Advance(301);
    EXPECT_EQ(Open(url).status, 410);
    EXPECT_EQ(Open(server.Url("/market/signin/") + std::string(64, '0')).status, 404);
    EXPECT_EQ(AccountInfo(key)["is_connected"], false);
}

TEST_F(PointsServerTest, SecretsAreNotStoredOrLoggedInTheClear) {
    ::testing::internal::CaptureStderr();
    std::string key = NewKey();
    std::string url =
        nlohmann::json::parse(Call(HttpRequest::Method::Post, "getOtt", key).body)["url"];
    Open(url);
    std::string log = ::testing::internal::GetCapturedStderr();
    // The secret part of the address is its last path segment. It is searched for on its own, so
    // it is found even if it was written without the rest of the address.
    std::string token = url.substr(url.rfind('/') + 1);

    std::ifstream file(server.DatabaseFile(), std::ios::binary);
    std::string stored((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // SQLite in write-ahead mode keeps recent commits in this side file until a checkpoint, so
    // searching the main file alone could miss data just written. If the file does not exist,
    // nothing is appended.
    std::ifstream wal(server.DatabaseFile() + "-wal", std::ios::binary);
    stored.append(std::istreambuf_iterator<char>(wal), std::istreambuf_iterator<char>());
    for (const std::string& secret : {key, token}) {
        EXPECT_EQ(stored.find(secret), std::string::npos);
        EXPECT_EQ(log.find(secret), std::string::npos);
    }
    // The masked form has to be present. Without this check, a log that never recorded the request
    // would pass the test too.
    EXPECT_NE(log.find("/market/signin/****"), std::string::npos) << log;
}

TEST_F(PointsServerTest, BadRequestsGetA4xxWithAJsonError) {
    std::string key = NewKey();
    const std::string api = server.ApiBase();
    const std::string auth = "Token " + key;
    struct Case {
        HttpRequest::Method method;
        std::string url;
        std::string body;
        long status;
    };
    // A valid token goes with every case, so no 401 can hide the expected status. The id
    // 4294968296 is 2^32 + 1000 and would turn into the configured 1000 if it were cut to 32 bits.
    // The body of 5000 spaces ends in "{}", which alone gives 400, so 413 shows that size is
    // judged before content.
    const std::vector<Case> cases = {
        {HttpRequest::Method::Post, api + "/pinball/addAchievement/",
         "{\"achievement_master_id\":", 400},
        {HttpRequest::Method::Post, api + "/pinball/addAchievement/", "[1000]", 400},
        {HttpRequest::Method::Post, api + "/pinball/addAchievement/", "{}", 400},
        {HttpRequest::Method::Post, api + "/pinball/addAchievement/",
         R"({"achievement_master_id":"1000"})", 400},
        {HttpRequest::Method::Post, api + "/pinball/addAchievement/",
         R"({"achievement_master_id":77})", 400},
        {HttpRequest::Method::Post, api + "/pinball/addAchievement/",
         R"({"achievement_master_id":4294968296})", 400},
        {HttpRequest::Method::Post, api + "/pinball/addAchievement/", std::string(5000, ' ') + "{}",
         413},
        {HttpRequest::Method::Post, api + "/othergame/getId/", "", 404},
        {HttpRequest::Method::Get, api + "/othergame/getAccountInfo/", "", 404},
        {HttpRequest::Method::Get, api + "/pinball/noSuchThing/", "", 404},
        {HttpRequest::Method::Get, server.Url("/nothing/here"), "", 404},
    };
    for (const Case& c : cases) {
        HttpResponse r = Exchange({c.method, c.url, {{"Authorization", auth}}, c.body});
        EXPECT_EQ(r.status, c.status) << c.url << " " << c.body.substr(0, 60);
        // Parsing without exceptions lets a reply that is not JSON fail the expectation below,
        // with its address printed, while the remaining cases still run.
        auto error = nlohmann::json::parse(r.body, nullptr, false);
        EXPECT_TRUE(error.is_object() && error.contains("error")) << c.url << " " << r.body;
    }
    EXPECT_TRUE(History(key).empty());
}

TEST_F(PointsServerTest, ServesTheMarketTermsAndPrivacyPages) {
    for (const char* path :
         {"/games/achievements", "/terms/android.html?isWebview=1", "/terms/ios.html?isWebview=1",
          "/privacy_policy/android.html?isWebview=1", "/privacy_policy/ios.html?isWebview=1"}) {
        // The pages are opened without a key, and the query string must not keep the path from
        // matching.
        HttpResponse r = Open(server.Url(path));
        EXPECT_EQ(r.status, 200) << path;
        EXPECT_NE(r.body.find("<html lang="), std::string::npos) << path;
    }
}

TEST(PointsServiceTest, AchievementDayStartsAtTheConfiguredTimeOfDay) {
    testing_support::TempDir dir;
    pointsd::SqlitePointsStore store;
    EXPECT_NE(store.Open(":memory:"), "") << "readers need a file to share";
    ASSERT_EQ(store.Open(dir.File("points.sqlite")), "");
    struct Case {
        int hours;
        int minutes;
        std::int64_t now;
        std::int64_t start;
    };
    constexpr std::int64_t may3 = 1714694400;  // 2024-05-03 00:00:00 UTC
    // The day start is the latest configured time of day that is not after now. With 15:00
    // configured, 10:00 on 3 May belongs to the day that began at 15:00 on 2 May, nine hours
    // before midnight, while 15:00 exactly already opens a new one. With 09:30, the moment 9 *
    // 3600 + 1799 is 09:29:59, still one second inside the previous day.
    for (Case c : {Case{0, 0, may3 + 10 * 3600, may3}, Case{0, 0, may3, may3},
                   Case{15, 0, may3 + 10 * 3600, may3 - 9 * 3600},
                   Case{15, 0, may3 + 15 * 3600, may3 + 15 * 3600},
                   Case{9, 30, may3 + 9 * 3600 + 1799, may3 - 24 * 3600 + 9 * 3600 + 1800}}) {
        pointsd::PointsConfig config;
        config.dayStartHours = c.hours;
        config.dayStartMinutes = c.minutes;
        // The clock is fixed at 0 because DayStart is given the time as an argument. If it used
        // the clock instead, the results would fall around 1970 and the cases would fail.
        pointsd::PointsService service(config, store, [] { return std::int64_t{0}; });
        EXPECT_EQ(service.DayStart(c.now), c.start) << c.hours << ":" << c.minutes;
    }
}

}  // namespace
