/*
 * Runs two servers against one PostgreSQL database and checks that they behave as one service: a
 * limit, an account, a sign-in address and a lost database must look the same through either. The
 * fixture starts the servers and gives each a client. Requests are built by Api for a server index
 * and go through Exchange, which sends them together and polls both clients until the answers are
 * in. The callbacks write plain locals without a lock, so they have to run on the polling thread.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <latch>
#include <memory>
#include <optional>
#include <thread>

#include "MarketBrowser.h"
#include "RunningPointsd.h"
#include "TestPostgres.h"
#include "platform/net/HttpClient.h"
#include "pointsd/OpenStore.h"
#include "pointsd/PostgresPointsStore.h"

namespace {

using platform::HttpClient;
using platform::HttpRequest;
using platform::HttpResponse;
using testing_support::PollUntil;
using testing_support::RunningPointsd;

// Two servers, each with a pool of its own, on one PostgreSQL database, as behind a load
// balancer; each with a client that trusts its certificate.
class PointsdInstancesTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the client goes before its server and drops its
    // kept-alive connections first; a server stops at once when no such connection is left open.
    struct Instance {
        std::unique_ptr<RunningPointsd> server;
        HttpClient client;
    };

    void SetUp() override {
        // A skip or a failed ASSERT here keeps the test body from running, so the bodies may use
        // both servers without checking the pointers.
        if (!postgres.Unavailable().empty())
            GTEST_SKIP() << postgres.Unavailable();
        pointsd::PointsConfig config;
        // Achievement 1000 may be credited 10 times a day; the racing test sends 50 to go well
        // past that.
        config.achievements = {{1000, 10, 0}};
        // A low password cost keeps the registration in the sign-in test quick.
        config.passwordOpsLimit = 1;
        config.passwordMemoryKib = 8;
        for (Instance& instance : instances) {
            auto store = std::make_unique<pointsd::PostgresPointsStore>(postgres.Conninfo(), 4);
            // The store is opened while the fixture still owns it; after the move the server does,
            // and an error text could no longer be checked here.
            ASSERT_EQ(store->Open(), "");
            instance.server = std::make_unique<RunningPointsd>(config, std::move(store));
            instance.client.SetCaBundle(instance.server->CaFile());
        }
    }

    // Sends every request, then waits for all the answers from both servers.
    std::vector<HttpResponse> Exchange(const std::vector<std::pair<int, HttpRequest>>& requests) {
        // Sized before the first send, so that an answer can be put at its request's index: the
        // result follows the order of the requests, whatever order the servers answer in.
        std::vector<HttpResponse> answers(requests.size());
        std::size_t done = 0;
        for (std::size_t i = 0; i < requests.size(); ++i) {
            // The index is captured by copy because it changes with each turn of the loop; the
            // other two are locals of this call, which waits below for the callbacks.
            instances[requests[i].first].client.Send(requests[i].second,
                                                     [&answers, &done, i](const HttpResponse& r) {
                                                         answers[i] = r;
                                                         ++done;
                                                     });
        }
        // PollUntil drives the first client alone, so the condition has to poll the second one, or
        // requests to server 1 would make no progress. If the wait runs out, the test is marked
        // failed and an unanswered request leaves a default response at its index.
        EXPECT_TRUE(PollUntil(instances[0].client, [&] {
            instances[1].client.Poll();
            return done == requests.size();
        }));
        return answers;
    }
    // The URL carries the port of `instance`, so the pair handed to Exchange must name the same
    // index: that client has the CA file of that server. An empty key leaves the Authorization
    // header out, as for getId.
    HttpRequest Api(int instance, HttpRequest::Method method, const std::string& endpoint,
                    const std::string& key, const std::string& body = "") {
        HttpRequest request{
            method, instances[instance].server->ApiBase() + "/pinball/" + endpoint + "/", {}, body};
        if (!key.empty())
            request.headers.push_back({"Authorization", "Token " + key});
        return request;
    }
    HttpResponse Call(int instance, HttpRequest::Method method, const std::string& endpoint,
                      const std::string& key = "") {
        return Exchange({{instance, Api(instance, method, endpoint, key)}})[0];
    }
    std::string NewKey(int instance) {
        HttpResponse r = Call(instance, HttpRequest::Method::Post, "getId");
        EXPECT_EQ(r.status, 200) << r.body;
        // Parsing with exceptions off turns a bad body into a value that is not an object, so the
        // caller gets an empty key and a failed expectation instead of an exception.
        auto answer = nlohmann::json::parse(r.body, nullptr, false);
        return answer.is_object() ? answer.value("client_api_key", "") : "";
    }

    // Declared before the servers and so destroyed after them: their stores are gone by the time
    // the database object goes.
    testing_support::TestPostgres postgres;
    Instance instances[2];
};

// The 50 credits alternate, 25 to each server, against a limit of 10. A limit counted by each
// server on its own would let 20 through; 10 accepted in total shows that the count is shared.
TEST_F(PointsdInstancesTest, CreditsRacingThroughBothServersNeverPassTheLimit) {
    std::string key = NewKey(0);
    std::vector<std::pair<int, HttpRequest>> adds;
    for (int i = 0; i < 50; ++i) {
        adds.push_back({i % 2, Api(i % 2, HttpRequest::Method::Post, "addAchievement", key,
                                   R"({"achievement_master_id":1000})")});
    }
    int accepted = 0;
    for (const HttpResponse& answer : Exchange(adds)) {
        EXPECT_TRUE(answer.status == 200 || answer.status == 409) << answer.status << answer.body;
        // Adds 1 for a 200 and 0 for a 409, the answer to a credit over the limit.
        accepted += answer.status == 200;
    }
    EXPECT_EQ(accepted, 10);
    // Read through server 1 although server 0 issued the key, so the key and the credits of both
    // have to come from the database.
    HttpResponse history = Call(1, HttpRequest::Method::Get, "getAchievements", key);
    EXPECT_EQ(nlohmann::json::parse(history.body).size(), 10u)
        << "every credit answered 200 is kept";
}

// An account registered through one server is signed in on both; the confirmations of one
// sign-in address posted to both servers at once link the game once.
TEST_F(PointsdInstancesTest, ASignInAddressConfirmedThroughBothServersAtOnceLinksOnce) {
    std::string key = NewKey(1);
    testing_support::MarketBrowser browser(instances[0].server->Port());
    browser.Get("/games/achievements");
    ASSERT_EQ(browser
                  .Submit("/market/register",
                          {{"email", "one@example.com"}, {"password", "a good password"}})
                  .status,
              303);
    // Rounds 0, 2 and 4 open the confirmation page on server 0, rounds 1 and 3 on server 1, with
    // the session that registered on server 0. Five rounds give the race several chances to show.
    for (int round = 0; round < 5; ++round) {
        HttpResponse ott = Call(0, HttpRequest::Method::Post, "getOtt", key);
        ASSERT_EQ(ott.status, 200) << ott.body;
        std::string url = nlohmann::json::parse(ott.body).at("url");
        // Drops the scheme, host and port, so that the same path can be posted to either server.
        std::string path = url.substr(url.find("/market/signin/"));
        browser.UsePort(instances[round % 2].server->Port());
        ASSERT_EQ(browser.Get(path).status, 200) << "round " << round;
        const std::string body = testing_support::FormEncode({{"csrf", browser.last.Csrf()}});
        testing_support::WebPage answers[2];
        // The latch opens when both threads have arrived, so neither post starts while the other
        // thread is still being created.
        std::latch start(2);
        std::thread other([&] {
            start.arrive_and_wait();
            answers[1] = browser.Send(instances[1].server->Port(), "POST", path, body);
        });
        start.arrive_and_wait();
        answers[0] = browser.Send(instances[0].server->Port(), "POST", path, body);
        // The join must come before the checks: the other thread writes answers[1].
        other.join();
        // Either server may win, so the sums count outcomes instead of naming one: a single 200,
        // and a single 410 for the address already used.
        EXPECT_EQ((answers[0].status == 200) + (answers[1].status == 200), 1) << "round " << round;
        EXPECT_EQ((answers[0].status == 410) + (answers[1].status == 410), 1) << "round " << round;
    }
    auto info =
        nlohmann::json::parse(Call(0, HttpRequest::Method::Get, "getAccountInfo", key).body);
    EXPECT_EQ(info["is_connected"], true);
}

TEST_F(PointsdInstancesTest, ALostDatabaseAnswers503AndRecoversWithoutARestart) {
    std::string key = NewKey(0);
    ASSERT_EQ(Call(0, HttpRequest::Method::Get, "getAccountInfo", key).status, 200);
    const std::string name = postgres.Name();
    // New connections are forbidden before the old ones are cut; in the other order a server could
    // reconnect between the two statements. The setting alone leaves open connections alive.
    ASSERT_EQ(postgres.Admin("ALTER DATABASE " + name + " ALLOW_CONNECTIONS false"), "");
    // The 5000 makes PostgreSQL wait up to 5000 ms for each backend to end, so the requests below
    // do not meet a connection that is still closing.
    ASSERT_EQ(postgres.Admin("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE "
                             "datname = '" +
                             name + "'"),
              "");
    // Tries a read and a request that creates a key, since both need the database; the answer must
    // be a 503 with a JSON error, not a dropped connection.
    for (HttpRequest::Method method : {HttpRequest::Method::Get, HttpRequest::Method::Post}) {
        HttpResponse lost =
            Call(0, method, method == HttpRequest::Method::Get ? "getAccountInfo" : "getId", key);
        EXPECT_EQ(lost.status, 503);
        auto error = nlohmann::json::parse(lost.body, nullptr, false);
        EXPECT_TRUE(error.is_object() && error.contains("error")) << lost.body;
    }

    ASSERT_EQ(postgres.Admin("ALTER DATABASE " + name + " ALLOW_CONNECTIONS true"), "");
    // Server 1 got no request during the outage, but connections it held were cut too, so its
    // first request afterwards has to succeed as well.
    for (int instance : {0, 1}) {
        HttpResponse back = Call(instance, HttpRequest::Method::Get, "getAccountInfo", key);
        EXPECT_EQ(back.status, 200) << "instance " << instance << ": " << back.body;
    }
}

}  // namespace

TEST(PostgresPointsStoreTest, NamesItsDatabaseWithoutThePassword) {
    testing_support::TestPostgres postgres;
    if (!postgres.Unavailable().empty())
        GTEST_SKIP() << postgres.Unavailable();
    // The test cluster trusts local users, so it accepts any password.
    pointsd::OpenedStore opened =
        pointsd::OpenStore(postgres.Conninfo() + " password=hunter2-secret", "", 2);
    ASSERT_EQ(opened.error, "");
    EXPECT_NE(opened.description.find(postgres.Name()), std::string::npos) << opened.description;
    // Looks for just the first part of the password, so a shortened one in the description would
    // also fail the test.
    EXPECT_EQ(opened.description.find("hunter2"), std::string::npos) << opened.description;
}
