/*
 * Checks the HTTP client of the points service: the requests it sends, how it reads answers and
 * errors, and what it writes to the log. Most tests use a recording server with canned answers,
 * and the last one a running points server. A request is started, Await polls until its callback
 * has set a variable, and then the callback's values, the recorded requests or the captured log
 * are compared. The key obtained by GetUserID or set by SetClientAPIKey is client state that later
 * requests send as their token.
 */
#include "service/PelorinNetClient.h"

#include <gtest/gtest.h>

#include <optional>

#include "RunningPointsd.h"
#include "ServiceWorld.h"
#include "TestHttpsServer.h"

namespace {

using testing_support::ServiceWorld;
using testing_support::TestHttpsServer;

constexpr const char* kApi = "/client-api/pinball/";
constexpr const char* kKey = "0123456789abcdef0123456789abcdef";

// The client against a recording server, to see exactly what goes over the wire.
class PelorinNetClientWireTest : public ::testing::Test {
protected:
    PelorinNetClientWireTest()
        : world({server.Url("/client-api"), server.CaFile(), {}, {}, 2000}) {}

    void Answer(const std::string& method, const std::string& endpoint, int status,
                const std::string& body) {
        server.Answer(method, std::string(kApi) + endpoint + "/", {status, body});
    }
    // For tests that send a single request. An empty Seen is returned when there is none, since
    // back() on an empty vector is undefined.
    TestHttpsServer::Seen OnlyRequest() {
        auto seen = server.Requests();
        EXPECT_EQ(seen.size(), 1u);
        return seen.empty() ? TestHttpsServer::Seen{} : seen.back();
    }
    // Stays unset until a callback answers, because an empty string already means success. Reset
    // it before waiting for another request, or the wait ends at once.
    std::optional<std::string> error;

    TestHttpsServer server;
    ServiceWorld world;
};

TEST_F(PelorinNetClientWireTest, GetUserIdPostsWithoutTokenOrBodyAndKeepsTheKey) {
    Answer("POST", "getId", 200, std::string(R"({"client_api_key":")") + kKey + "\"}");
    std::string key;
    world.client->GetUserID([&](const std::string& e, const std::string& k) {
        error = e;
        key = k;
    });
    ASSERT_TRUE(world.Await([&] { return error.has_value(); }));
    EXPECT_EQ(*error, "");
    EXPECT_EQ(key, kKey);

    TestHttpsServer::Seen seen = OnlyRequest();
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.path, "/client-api/pinball/getId/");
    EXPECT_FALSE(seen.HasHeader("Authorization"));
    EXPECT_EQ(seen.body, "");
    // Sent although the body is empty.
    EXPECT_EQ(seen.Header("Content-Type"), "application/json");

    // The stored key is the token of every later request.
    Answer("POST", "sendAchievements", 200, "");
    error.reset();
    world.client->SendAchievements([&](const std::string& e) { error = e; });
    ASSERT_TRUE(world.Await([&] { return error.has_value(); }));
    // The test never set the key itself, so the token can only come from the getId answer.
    EXPECT_EQ(server.Requests().back().Header("Authorization"), std::string("Token ") + kKey);
}

TEST_F(PelorinNetClientWireTest, BodilessPostsCarryTheTokenAndTheJsonContentType) {
    // Set by hand, so no getId request appears among those checked below.
    world.client->SetClientAPIKey(kKey);
    Answer("POST", "getOtt", 200,
           R"({"url":"https://market.example/signin/abc","game_slug":1,"ott":true})");
    Answer("POST", "sendAchievements", 200, R"({"sent":2})");
    // Not JSON, and the add still succeeds: for this call the status alone counts.
    Answer("POST", "addAchievement", 200, "not read");
    int done = 0;
    std::string url;
    world.client->GetOneTimeToken(
        [&](const std::string& e, const std::optional<GetOnTimeTokenAck>& r) {
            EXPECT_EQ(e, "");
            url = r ? r->url : "";
            ++done;
        });
    world.client->SendAchievements([&](const std::string& e) {
        EXPECT_EQ(e, "");
        ++done;
    });
    world.client->AddAchievement(1000, [&](const std::string& e) {
        EXPECT_EQ(e, "");
        ++done;
    });
    // The three requests are started together and may finish in any order, so the answers are
    // counted.
    ASSERT_TRUE(world.Await([&] { return done == 3; }));
    EXPECT_EQ(url, "https://market.example/signin/abc");
    for (const auto& seen : server.Requests()) {
        EXPECT_EQ(seen.method, "POST");
        EXPECT_EQ(seen.Header("Authorization"), std::string("Token ") + kKey) << seen.path;
        EXPECT_EQ(seen.Header("Content-Type"), "application/json") << seen.path;
        bool isAdd = seen.path == "/client-api/pinball/addAchievement/";
        // Only the add has a body; the other two must send none.
        EXPECT_EQ(seen.body, isAdd ? R"({"achievement_master_id":1000})" : "") << seen.path;
    }
}

TEST_F(PelorinNetClientWireTest, AnEmptyKeyGivesTheBareTokenScheme) {
    world.client->SetClientAPIKey(kKey);
    // Set and then cleared, so the check at the end can show that nothing of the former key
    // remains.
    world.client->SetClientAPIKey("");
    Answer("GET", "getAccountInfo", 200, "{}");
    ::testing::internal::CaptureStderr();
    world.client->GetAccountInfo(
        [&](const std::string& e, const std::optional<GetAccountInfoAck>&) { error = e; });
    // Kept in a variable so that the capture is ended before any assertion can leave the test.
    bool finished = world.Await([&] { return error.has_value(); });
    std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(finished);
    // The header value handed to the transport is "Token " with nothing after the space.
    EXPECT_NE(log.find("header key(Authorization), value(Token ))"), std::string::npos) << log;
    EXPECT_EQ(OnlyRequest().Header("Authorization").find(kKey), std::string::npos);
}

TEST_F(PelorinNetClientWireTest, AccountInfoReadsMissingKeysAsEmptyAndIgnoresExtras) {
    struct Case {
        const char* answer;
        int publicVersion;
        bool connected;
    };
    // The first answer lacks is_connected, which reads as false. The second lacks client_api_key
    // and has two unknown keys, one of them an array, and neither is an error.
    for (Case c :
         {Case{R"({"client_api_key":"k","public_version":3})", 3, false},
          Case{R"({"public_version":4,"is_connected":true,"plan":"gold","n":[1]})", 4, true}}) {
        Answer("GET", "getAccountInfo", 200, c.answer);
        std::optional<GetAccountInfoAck> record;
        error.reset();
        world.client->GetAccountInfo(
            [&](const std::string& e, const std::optional<GetAccountInfoAck>& r) {
                error = e;
                record = r;
            });
        ASSERT_TRUE(world.Await([&] { return error.has_value(); }));
        EXPECT_EQ(*error, "") << c.answer;
        ASSERT_TRUE(record.has_value()) << c.answer;
        EXPECT_EQ(record->public_version, c.publicVersion);
        EXPECT_EQ(record->is_connected, c.connected);
    }
}

TEST_F(PelorinNetClientWireTest, AnEmptyHistoryReplacesTheLastList) {
    // The second entry has only an id and is still counted.
    Answer("GET", "getAchievements", 200,
           R"([{"id":1000,"timestamp":"2024-05-03T09:00:00Z","is_sent":false},{"id":1001}])");
    std::optional<GetAchievementsAck> record;
    world.client->GetAchievements(
        [&](const std::string& e, const std::optional<GetAchievementsAck>& r) {
            error = e;
            record = r;
        });
    ASSERT_TRUE(world.Await([&] { return error.has_value(); }));
    ASSERT_TRUE(world.client->GetLastAchievements().has_value());
    EXPECT_EQ(world.client->GetLastAchievements()->achievementResults.size(), 2u);
    EXPECT_EQ(record->achievementResults[0].timestamp, "2024-05-03T09:00:00Z");

    Answer("GET", "getAchievements", 200, "[]");
    error.reset();
    world.client->GetAchievements(nullptr);  // a missing callback still keeps the list
    // The call without a callback gives no sign of its own, so this second one provides something
    // to wait for.
    world.client->GetAchievements(
        [&](const std::string& e, const std::optional<GetAchievementsAck>&) { error = e; });
    ASSERT_TRUE(world.Await([&] { return error.has_value(); }));
    EXPECT_EQ(*error, "");
    ASSERT_TRUE(world.client->GetLastAchievements().has_value());
    EXPECT_TRUE(world.client->GetLastAchievements()->achievementResults.empty());
}

TEST_F(PelorinNetClientWireTest, ErrorStatusesAndUnreadableAnswersTakeTheFailurePath) {
    Answer("GET", "getAchievements", 200, R"([{"id":1000}])");
    world.client->GetAchievements(nullptr);
    // There is no callback to wait for, so the stored list itself is watched.
    ASSERT_TRUE(world.Await([&] { return world.client->GetLastAchievements().has_value(); }));

    struct Case {
        int status;
        const char* body;
        const char* errorStart;
    };
    // The bodies of the two error statuses are valid lists, and the one for 500 has two entries:
    // had it been taken, the stored list would no longer have size 1. The others are answers with
    // status 200 that are not JSON, not a list, or hold an id of the wrong type.
    for (Case c :
         {Case{401, "[]", "HTTP/1.1 401"}, Case{500, R"([{"id":1},{"id":2}])", "HTTP/1.1 500"},
          Case{200, "<html>oops</html>", "invalid answer of GetAchievements"},
          Case{200, R"({"id":1})", "invalid answer of GetAchievements"},
          Case{200, R"([{"id":"1000"}])", "invalid answer of GetAchievements"}}) {
        Answer("GET", "getAchievements", c.status, c.body);
        // Starts out filled, so that finding it empty proves that the callback passed no record.
        std::optional<GetAchievementsAck> record{GetAchievementsAck{}};
        error.reset();
        world.client->GetAchievements(
            [&](const std::string& e, const std::optional<GetAchievementsAck>& r) {
                error = e;
                record = r;
            });
        ASSERT_TRUE(world.Await([&] { return error.has_value(); }));
        // rfind with position 0 matches only at the start, so the error may continue with details.
        EXPECT_EQ(error->rfind(c.errorStart, 0), 0u) << *error;
        EXPECT_FALSE(record.has_value()) << c.body;
        ASSERT_TRUE(world.client->GetLastAchievements().has_value());
        EXPECT_EQ(world.client->GetLastAchievements()->achievementResults.size(), 1u)
            << "a failure keeps the last list";
    }

    // The body holds a usable key, but with status 500 the callback must get an empty one.
    Answer("POST", "getId", 500, std::string(R"({"client_api_key":")") + kKey + "\"}");
    std::optional<std::string> key;
    world.client->GetUserID([&](const std::string& e, const std::string& k) {
        error = e;
        key = k;
    });
    ASSERT_TRUE(world.Await([&] { return key.has_value(); }));
    EXPECT_NE(*error, "");
    EXPECT_EQ(*key, "");
}

TEST_F(PelorinNetClientWireTest, CredentialsNeverReachTheLog) {
    const std::string ott = "https://127.0.0.1:1/market/signin/feedfacefeedfacefeedface";
    Answer("POST", "getId", 200, std::string(R"({"client_api_key":")") + kKey + "\"}");
    Answer("GET", "getAccountInfo", 200,
           std::string(R"({"client_api_key":")") + kKey +
               R"(","public_version":1,"is_connected":false})");
    Answer("POST", "getOtt", 200, R"({"url":")" + ott + R"(","game_slug":1,"ott":true})");
    ::testing::internal::CaptureStderr();
    int done = 0;
    // The other two requests start inside this callback, when the key is known, so that their
    // headers carry a real token that the log has to mask.
    world.client->GetUserID([&](const std::string&, const std::string&) {
        ++done;
        world.settings->SetUserID(kKey);
        world.client->GetAccountInfo([&](auto&&...) { ++done; });
        world.client->GetOneTimeToken([&](auto&&...) { ++done; });
    });
    bool finished = world.Await([&] { return done == 3; });
    std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(finished);
    EXPECT_EQ(log.find(kKey), std::string::npos) << log;
    EXPECT_EQ(log.find("feedface"), std::string::npos) << log;
    // The masked forms must be there as well; otherwise a log that wrote nothing would pass the
    // searches above.
    EXPECT_NE(log.find("header key(Authorization), value(Token 0123****))"), std::string::npos)
        << log;
    EXPECT_NE(log.find("SetUserID: 0123****"), std::string::npos) << log;
    EXPECT_NE(log.find("https://127.0.0.1:1/****"), std::string::npos) << log;
    EXPECT_NE(log.find("https://127.0.0.1:"), std::string::npos) << "addresses are logged";
}

// The length of the longest piece of `secret` found anywhere in `text`.
std::size_t LongestPieceIn(const std::string& secret, const std::string& text) {
    std::size_t longest = 0;
    // longest is kept from one start to the next, so a later start only tries pieces longer than
    // the best so far. For "abcd" in "xbcd", start 0 finds nothing, start 1 grows to "bcd" and
    // gives 3, and start 2 has too few characters left to beat it.
    for (std::size_t start = 0; start < secret.size(); ++start) {
        while (start + longest < secret.size() &&
               text.find(secret.substr(start, longest + 1)) != std::string::npos) {
            ++longest;
        }
    }
    return longest;
}

TEST_F(PelorinNetClientWireTest, TruncatedAndOversizedAnswersFailWithoutLeakingTheKey) {
    const std::string key(kKey + std::string(kKey));  // 64 hex digits, as the server issues
    struct Case {
        const char* name;
        TestHttpsServer::Canned reply;
        const char* errorStart;
    };
    // The first two answers stop inside the JSON text, after the whole key or after 40 of its 64
    // digits. A log check for the whole key would miss the second, which is why pieces are
    // measured. The third is an answer of two mebibytes, over the size the client accepts.
    for (const Case& c : {
             Case{"truncated", {200, R"({"client_api_key":")" + key}, "invalid answer of getId"},
             Case{"cut in the key",
                  {200, R"({"client_api_key":")" + key.substr(0, 40)},
                  "invalid answer of getId"},
             Case{"oversized", {200, "", {}, 2 * 1024 * 1024}, "the answer is larger than"},
         }) {
        server.Answer("POST", std::string(kApi) + "getId/", c.reply);
        std::optional<std::string> received;
        ::testing::internal::CaptureStderr();
        world.client->GetUserID([&](const std::string& e, const std::string& k) {
            error = e;
            received = k;
        });
        const bool answered = world.Await([&] { return received.has_value(); });
        const std::string log = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(answered) << c.name;
        EXPECT_EQ(error->rfind(c.errorStart, 0), 0u) << c.name << ": " << *error;
        EXPECT_EQ(*received, "") << c.name;
        // Four characters are allowed because a masked key shows its first four.
        EXPECT_LE(LongestPieceIn(key, log), 4u) << c.name << ":\n" << log;
        EXPECT_LE(LongestPieceIn(key, *error), 4u) << c.name << ": " << *error;
        EXPECT_LT(log.size(), 4096u) << c.name << ": no answer is logged whole";
    }
}

// The client against the reference server.
TEST(PelorinNetClientServerTest, IssuedKeyAuthenticatesTheAccountRequests) {
    testing_support::RunningPointsd pointsd;
    ServiceWorld world({pointsd.ApiBase(), pointsd.CaFile(), {}, {}, 2000});
    std::string key;
    std::optional<GetAccountInfoAck> info;
    std::string failure = "pending";
    world.client->GetUserID([&](const std::string& e, const std::string& k) {
        key = k;
        // Started inside the callback, so the new key must already be in use by then. e is
        // captured by copy, as the reference is no longer valid when the second answer arrives.
        world.client->GetAccountInfo(
            [&, e](const std::string& e2, const std::optional<GetAccountInfoAck>& r) {
                failure = e + e2;
                info = r;
            });
    });
    ASSERT_TRUE(world.Await([&] { return failure != "pending"; }));
    EXPECT_EQ(failure, "");
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->client_api_key, key);
    EXPECT_EQ(info->public_version, 1);
    EXPECT_FALSE(info->is_connected);

    // Without a key the server no longer recognises the account, and its status line is handed on
    // as the error.
    world.client->SetClientAPIKey("");
    failure = "pending";
    world.client->GetAccountInfo(
        [&](const std::string& e, const std::optional<GetAccountInfoAck>&) { failure = e; });
    ASSERT_TRUE(world.Await([&] { return failure != "pending"; }));
    EXPECT_EQ(failure, "HTTP/1.1 401 Unauthorized");
}

}  // namespace
