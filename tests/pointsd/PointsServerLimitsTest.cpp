/*
 * Runs a real pointsd server with deliberately tight limits and checks that it refuses or drops
 * clients that exceed them. Ordinary calls go through HttpClient, while RawConnection sends
 * hand-written bytes for unfinished heads, chunked bodies and idle sockets. The fixture starts the
 * server from a config and makes the client accept its certificate before a test sends anything.
 * Timing matters here: the head deadline is a fraction of a second, and the connection cap test
 * raises it so that the two limits do not mix.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "RawConnection.h"
#include "RunningPointsd.h"
#include "platform/net/HttpClient.h"

namespace {

using platform::HttpClient;
using platform::HttpRequest;
using platform::HttpResponse;
using testing_support::PollUntil;
using testing_support::RawConnection;
using testing_support::RunningPointsd;
using testing_support::StatusOf;

// Short enough to keep the tests quick; the waits of 2 seconds for a dropped connection leave
// ample room above it.
constexpr double kHeadSeconds = 0.3;

// The pairs are requests per minute and burst, so three getId calls pass at once and the fourth is
// refused. Sixteen connections per address leave room for the eight hanging ones in the deadline
// test plus the ordinary client. Achievement 1000 has zero for both limits, which means unlimited,
// so the same key can add it repeatedly.
pointsd::PointsConfig SmallLimits() {
    pointsd::PointsConfig config;
    config.requestHeadSeconds = kHeadSeconds;
    config.maxConnectionsPerAddress = 16;
    config.getIdLimit = {1, 3};
    config.getOttLimit = {1, 2};
    config.achievements = {{1000, 0, 0}};
    return config;
}

// Each chunk is its length in hexadecimal, a line break, the data and another line break; a
// 100-byte chunk starts with "64". Chunks must not be empty, because a zero length ends the body,
// as the final "0" does here.
std::string ChunkedRequest(const std::string& path, const std::string& key,
                           const std::vector<std::string>& chunks) {
    std::string request = "POST " + path +
                          " HTTP/1.1\r\nHost: localhost\r\n"
                          "Authorization: Token " +
                          key + "\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (const std::string& chunk : chunks) {
        char size[16];
        std::snprintf(size, sizeof(size), "%zx\r\n", chunk.size());
        request += size + chunk + "\r\n";
    }
    return request + "0\r\n\r\n";
}

// Returns what follows the blank line that ends the headers, or an empty string if there is none.
// Callers parse it without exceptions, so a missing body fails an expectation and does not abort
// the test.
std::string BodyOf(const std::string& answer) {
    auto start = answer.find("\r\n\r\n");
    return start == std::string::npos ? "" : answer.substr(start + 4);
}

class PointsServerLimitsTest : public ::testing::Test {
protected:
    // Takes the config as a parameter so that a derived fixture can start the same server with
    // other limits.
    explicit PointsServerLimitsTest(pointsd::PointsConfig config = SmallLimits())
        : server(std::move(config)) {
        client.SetCaBundle(server.CaFile());
    }

    HttpResponse Call(HttpRequest::Method method, const std::string& endpoint,
                      const std::string& key = "") {
        HttpRequest request{method, server.ApiBase() + "/pinball/" + endpoint + "/", {}, ""};
        if (!key.empty())
            request.headers.push_back({"Authorization", "Token " + key});
        // Send delivers its answer through the callback, so the call is made synchronous by
        // polling until result is filled. Without an answer the caller gets status 0, which
        // matches no status a test expects.
        std::optional<HttpResponse> result;
        client.Send(std::move(request), [&](const HttpResponse& r) { result = r; });
        EXPECT_TRUE(PollUntil(client, [&] { return result.has_value(); }));
        return result.value_or(HttpResponse{"no answer", 0, ""});
    }
    std::string NewKey() {
        HttpResponse r = Call(HttpRequest::Method::Post, "getId");
        EXPECT_EQ(r.status, 200) << r.body;
        // A refused call has no key to read, so the empty string is returned instead of letting
        // the JSON lookup throw. Every call also uses up one of the three getId requests the burst
        // allows.
        return r.status == 200
                   ? nlohmann::json::parse(r.body).at("client_api_key").get<std::string>()
                   : "";
    }
    std::unique_ptr<RawConnection> Connect(RawConnection::Tls tls = RawConnection::Tls::Handshake) {
        auto connection = std::make_unique<RawConnection>(server.Port(), tls);
        EXPECT_TRUE(connection->Ready());
        return connection;
    }
    std::size_t HistorySize(const std::string& key) {
        return nlohmann::json::parse(Call(HttpRequest::Method::Get, "getAchievements", key).body)
            .size();
    }

    RunningPointsd server;
    HttpClient client;
};

TEST_F(PointsServerLimitsTest, SlowAndIdleClientsAreDroppedAtTheHeadDeadlineWhileOthersAreServed) {
    std::vector<std::unique_ptr<RawConnection>> idle;
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 4; ++i) {
        idle.push_back(Connect(RawConnection::Tls::None));
        slow.push_back(Connect());
        // Stops in the middle of a header name, so the handshake is done but the head never ends.
        slow.back()->Send("GET /games/achievements HTTP/1.1\r\nHo");
    }
    EXPECT_EQ(Call(HttpRequest::Method::Get, "getAccountInfo").status, 401)
        << "an ordinary request is answered while the others hang";

    // A client that keeps sending a byte now and then is dropped all the same.
    auto trickling = Connect();
    // Over 60 bytes at up to 0.05 seconds each take more than 3 seconds, ten times the deadline.
    // If every byte restarted the timer, the loop would run to its end without a drop.
    const std::string head = "GET /games/achievements HTTP/1.1\r\nX-Slow: aaaaaaaaaaaaaaaaaaaaaaaa";
    bool dropped = false;
    for (char byte : head) {
        trickling->Send(std::string(1, byte));
        if ((dropped = trickling->ClosedWithin(0.05)))
            break;
    }
    EXPECT_TRUE(dropped);
    for (auto& connection : idle)
        EXPECT_TRUE(connection->ClosedWithin(2.0)) << "no TLS handshake";
    for (auto& connection : slow)
        EXPECT_TRUE(connection->ClosedWithin(2.0)) << "unfinished head";

    // A kept-alive connection gets the same time again for its next head.
    auto kept = Connect();
    kept->Send("GET /games/achievements HTTP/1.1\r\nHost: localhost\r\n\r\n");
    EXPECT_EQ(StatusOf(kept->Answer(1.0)), 200);
    EXPECT_TRUE(kept->ClosedWithin(2.0));
}

TEST_F(PointsServerLimitsTest, ChunkedBodiesAreLimitedLikeDeclaredOnes) {
    std::string key = NewKey();
    const std::string path = "/client-api/pinball/addAchievement/";
    const std::string valid = R"({"achievement_master_id":1000})";
    struct Case {
        const char* what;
        std::vector<std::string> chunks;
        int status;
    };
    // The body limit is left at its default, and the cases lie on both sides of it: 2000 + 2000 +
    // 30 bytes pass, while 50 chunks of 100 do not. Spaces before a JSON value are legal, so only
    // the size can cause a refusal.
    const std::vector<Case> cases = {
        {"one small chunk", {valid}, 200},
        {"several chunks within the limit",
         {std::string(2000, ' '), std::string(2000, ' '), valid},
         200},
        {"one chunk over the limit", {std::string(5000, ' ') + valid}, 413},
        {"small chunks adding up over the limit",
         std::vector<std::string>(50, std::string(100, ' ')), 413},
        {"a megabyte", std::vector<std::string>(16, std::string(65536, ' ')), 413},
    };
    std::size_t accepted = 0;
    for (const Case& c : cases) {
        auto connection = Connect();
        std::vector<std::string> chunks = c.chunks;
        // Ends the bodies made only of spaces with a real achievement. A server that threw away
        // the excess and read on could then credit it, and the history count at the end would show
        // that.
        if (c.status == 413)
            chunks.push_back(valid);
        connection->Send(ChunkedRequest(path, key, chunks));
        std::string answer = connection->Answer();
        EXPECT_EQ(StatusOf(answer), c.status) << c.what;
        auto body = nlohmann::json::parse(BodyOf(answer), nullptr, false);
        if (c.status == 413) {
            EXPECT_TRUE(body.is_object() && body.contains("error")) << c.what << ": " << answer;
        }
        // Adds 1 for each accepted case, so the history must hold two entries at the end.
        accepted += c.status == 200;
    }
    EXPECT_EQ(HistorySize(key), accepted) << "no refused body may be credited";
}

TEST_F(PointsServerLimitsTest, OversizedHeadsAreRefused) {
    struct Case {
        const char* what;
        std::string headers;
    };
    auto fields = [](int count) {
        std::string lines;
        for (int i = 0; i < count; ++i)
            lines += "X-Field-" + std::to_string(i) + ": 1\r\n";
        return lines;
    };
    // The first two cases are too large in bytes: one line of 40 KB, then 1,000 lines of 7 + 1015
    // + 2 = 1024 bytes. The third is only about 1.5 KB, so it can be refused only for its number
    // of fields.
    const std::vector<Case> cases = {
        {"a 40 KB header line", "X-Pad: " + std::string(40 * 1024, 'a') + "\r\n"},
        {"1,000 header lines of 1 KB",
         [] {
             std::string lines;
             for (int i = 0; i < 1000; ++i)
                 lines += "X-Pad: " + std::string(1015, 'a') + "\r\n";
             return lines;
         }()},
        {"100 header fields", fields(100)},
    };
    for (const Case& c : cases) {
        auto connection = Connect();
        connection->Send("GET /games/achievements HTTP/1.1\r\nHost: localhost\r\n" + c.headers +
                         "\r\n");
        std::string answer = connection->Answer();
        EXPECT_EQ(StatusOf(answer), 431) << c.what << ": " << answer.substr(0, 200);
    }
    auto fine = Connect();
    fine->Send("GET /games/achievements HTTP/1.1\r\nHost: localhost\r\n" + fields(40) + "\r\n");
    EXPECT_EQ(StatusOf(fine->Answer()), 200) << "a head of ordinary size passes";
}

TEST_F(PointsServerLimitsTest, MintingKeysAndSignInAddressesIsRateLimitedPerAddress) {
    // The key has to come first, as the getOtt calls need it and the two calls after it use up the
    // getId burst. That getOtt still answers 200 after getId is refused shows that the two are
    // counted separately.
    std::string key = NewKey();
    NewKey();
    NewKey();
    HttpResponse refused = Call(HttpRequest::Method::Post, "getId");
    EXPECT_EQ(refused.status, 429);
    auto error = nlohmann::json::parse(refused.body, nullptr, false);
    EXPECT_TRUE(error.is_object() && error.contains("error")) << refused.body;

    EXPECT_EQ(Call(HttpRequest::Method::Post, "getOtt", key).status, 200);
    EXPECT_EQ(Call(HttpRequest::Method::Post, "getOtt", key).status, 200);
    EXPECT_EQ(Call(HttpRequest::Method::Post, "getOtt", key).status, 429);
    EXPECT_EQ(Call(HttpRequest::Method::Get, "getAccountInfo", key).status, 200)
        << "the other endpoints are not limited";

    // A new connection without a key is refused as well, so the count belongs to the address and
    // not to the connection. Reading the raw answer gives access to the Retry-After header.
    auto raw = Connect();
    raw->Send(
        "POST /client-api/pinball/getId/ HTTP/1.1\r\nHost: localhost\r\n"
        "Content-Length: 0\r\n\r\n");
    std::string answer = raw->Answer();
    EXPECT_EQ(StatusOf(answer), 429);
    EXPECT_NE(answer.find("Retry-After: "), std::string::npos) << answer;
}

class PointsServerConnectionCapTest : public PointsServerLimitsTest {
protected:
    // Static because it runs before the base class exists, to supply that class's constructor
    // argument. The 30-second deadline keeps idle connections from being dropped for slowness
    // while the test counts them.
    static pointsd::PointsConfig TwoPerAddress() {
        pointsd::PointsConfig config = SmallLimits();
        config.requestHeadSeconds = 30;
        config.maxConnectionsPerAddress = 2;
        return config;
    }
    PointsServerConnectionCapTest() : PointsServerLimitsTest(TwoPerAddress()) {}
};

// The idle connections never start a TLS handshake, so the cap has to count plain accepted
// sockets. An ordinary Call in here would take up a place too.
TEST_F(PointsServerConnectionCapTest, ConnectionsPerAddressAreCapped) {
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 3; ++i)
        idle.push_back(Connect(RawConnection::Tls::None));
    // Which one the server refuses depends on the order it accepts them in.
    std::erase_if(idle, [](auto& connection) { return connection->ClosedWithin(0.5); });
    EXPECT_EQ(idle.size(), 2u);

    idle.pop_back();
    // Gives the server time to notice the closed socket; without the pause the new connection
    // could arrive while the old one still counts.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto again = Connect();
    again->Send("GET /games/achievements HTTP/1.1\r\nHost: localhost\r\n\r\n");
    EXPECT_EQ(StatusOf(again->Answer()), 200) << "a freed place is taken again";
}

}  // namespace
