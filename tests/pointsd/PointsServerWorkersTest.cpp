/*
 * Checks that a slow database read holds up neither other requests nor an orderly stop of the
 * server. The first test drives a worker pool alone; the others run a server with one serving
 * thread over a store whose achievement reads block at a gate. A test sends a request, waits until
 * the store counts it as waiting, looks at what the server does meanwhile, then opens the gate and
 * collects the answer. The server owns the store, and the fixture keeps a plain pointer to it for
 * working the gate.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "RunningPointsd.h"
#include "platform/net/HttpClient.h"
#include "pointsd/SqlitePointsStore.h"
#include "pointsd/WorkerPool.h"

namespace {

using platform::HttpClient;
using platform::HttpRequest;
using platform::HttpResponse;
using testing_support::PollUntil;
using testing_support::RunningPointsd;

TEST(WorkerPoolTest, CloseRunsTheQueuedJobsAndRefusesLaterOnes) {
    std::atomic<int> ran{0};
    pointsd::WorkerPool pool(2);
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(pool.Post([&ran] { ++ran; }));
    // The count is read with no further wait, so Close has to return after the last queued job,
    // not merely stop the intake.
    pool.Close();
    EXPECT_EQ(ran, 50);
    EXPECT_FALSE(pool.Post([&ran] { ++ran; }));
    EXPECT_EQ(ran, 50);
}

// A store that behaves like one across the network: its history reads wait until the test
// opens the gate.
class GatedStore : public pointsd::SqlitePointsStore {
public:
    bool ReadsWait() const override { return true; }
    std::optional<std::vector<Entry>> Achievements(std::int64_t clientId) override {
        std::unique_lock lock(mutex_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
        // The base class reads without the lock, so Release and Waiting do not wait for the
        // database.
        lock.unlock();
        return SqlitePointsStore::Achievements(clientId);
    }
    void Release() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    int Waiting() {
        std::lock_guard lock(mutex_);
        return waiting_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    // Counts arrivals and is not lowered once the gate opens.
    int waiting_ = 0;
};

// One serving thread, so a request that held it while it waits would hold up every other.
class PointsServerWorkersTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto store = std::make_unique<GatedStore>();
        ASSERT_EQ(store->Open(dir.File("points.sqlite")), "");
        // Taken before the store moves into the server; it dangles once the server is gone.
        gate = store.get();
        pointsd::PointsConfig config;
        config.threads = 1;
        server = std::make_unique<RunningPointsd>(config, std::move(store));
        for (HttpClient& client : clients)
            client.SetCaBundle(server->CaFile());
    }

    void Send(int client, HttpRequest::Method method, const std::string& endpoint,
              const std::string& key, std::optional<HttpResponse>& answer) {
        HttpRequest request{method, server->ApiBase() + "/pinball/" + endpoint + "/", {}, ""};
        if (!key.empty())
            request.headers.push_back({"Authorization", "Token " + key});
        // The callback writes through a reference, so the answer must outlive the request.
        clients[client].Send(std::move(request), [&answer](const HttpResponse& r) { answer = r; });
    }
    bool PollBoth(const std::function<bool()>& done) {
        return PollUntil(clients[0], [&] {
            // PollUntil is given the first client only, so the second is polled here before each
            // check.
            clients[1].Poll();
            return done();
        });
    }
    std::string NewKey() {
        std::optional<HttpResponse> answer;
        Send(0, HttpRequest::Method::Post, "getId", "", answer);
        EXPECT_TRUE(PollBoth([&] { return answer.has_value(); }));
        EXPECT_EQ(answer->status, 200) << answer->body;
        return nlohmann::json::parse(answer->body).at("client_api_key").get<std::string>();
    }

    testing_support::TempDir dir;
    GatedStore* gate = nullptr;
    std::unique_ptr<RunningPointsd> server;
    HttpClient clients[2];
};

TEST_F(PointsServerWorkersTest, ARequestWaitingOnTheDatabaseLeavesTheServingThreadToOthers) {
    std::string key = NewKey();
    std::optional<HttpResponse> waiting;
    Send(0, HttpRequest::Method::Get, "getAchievements", key, waiting);
    // Without this wait the second request could be served before the first reaches the store, and
    // the test would prove nothing.
    ASSERT_TRUE(PollBoth([&] { return gate->Waiting() == 1; }));

    std::optional<HttpResponse> other;
    Send(1, HttpRequest::Method::Get, "getAccountInfo", key, other);
    ASSERT_TRUE(PollBoth([&] { return other.has_value(); }));
    EXPECT_EQ(other->status, 200) << other->body;
    EXPECT_FALSE(waiting.has_value());

    gate->Release();
    ASSERT_TRUE(PollBoth([&] { return waiting.has_value(); }));
    EXPECT_EQ(waiting->status, 200) << waiting->body;
    EXPECT_EQ(waiting->body, "[]");
}

// Stopping finishes the request in hand before the connections go, so nothing it touches is
// freed under it.
TEST_F(PointsServerWorkersTest, StoppingWaitsForTheRequestInHand) {
    std::string key = NewKey();
    std::optional<HttpResponse> waiting;
    Send(0, HttpRequest::Method::Get, "getAchievements", key, waiting);
    ASSERT_TRUE(PollBoth([&] { return gate->Waiting() == 1; }));

    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        server.reset();
        stopped = true;
    });
    // The gate is still closed, so a stop that waits cannot finish however slow the machine is;
    // the pause gives one that does not wait the time to show itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(stopped) << "the stop waits for the request";
    gate->Release();
    stopper.join();
    EXPECT_TRUE(PollBoth([&] { return waiting.has_value(); })) << "the client hears an end";
}

}  // namespace
