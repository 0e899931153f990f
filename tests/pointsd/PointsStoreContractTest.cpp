#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <ostream>
#include <thread>
#include <vector>

#include "TestHttpsServer.h"
#include "TestPostgres.h"
#include "platform/prefs/SqlDatabase.h"
#include "pointsd/OpenStore.h"
#include "pointsd/SqlitePointsStore.h"

namespace {

using pointsd::AchievementRule;
using pointsd::PointsStore;
using AddResult = PointsStore::AddResult;
using SignInResult = PointsStore::SignInResult;

constexpr std::int64_t kDay = 24 * 3600;
constexpr std::int64_t kMay3 = 1714694400;  // 2024-05-03 00:00:00 UTC
constexpr std::int64_t kNow = kMay3 + 10 * 3600;

enum class Backend { Sqlite, Postgres };

const char* BackendName(Backend backend) {
    return backend == Backend::Sqlite ? "Sqlite" : "Postgres";
}
void PrintTo(Backend backend, std::ostream* out) {
    *out << BackendName(backend);
}

// One database per test and the stores opened on it: every store of a test shares that
// database, as several server processes do.
class PointsStoreContractTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (GetParam() == Backend::Postgres) {
            postgres_ = std::make_unique<testing_support::TestPostgres>();
            if (!postgres_->Unavailable().empty())
                GTEST_SKIP() << postgres_->Unavailable();
        }
        store = Open();
        ASSERT_NE(store, nullptr);
    }

    pointsd::OpenedStore TryOpen() {
        return pointsd::OpenStore(postgres_ ? postgres_->Conninfo() : "",
                                  dir_.File("points.sqlite"), 4);
    }
    std::unique_ptr<PointsStore> Open() {
        pointsd::OpenedStore opened = TryOpen();
        EXPECT_EQ(opened.error, "");
        return opened.error.empty() ? std::move(opened.store) : nullptr;
    }
    // Runs SQL on the test's database outside any store; "" or the error.
    std::string Sql(const std::string& sql) {
        if (postgres_) {
            pointsd::PostgresConnection db;
            if (std::string error = db.Open(postgres_->Conninfo(), {}); !error.empty())
                return error;
            pointsd::PostgresResult result = db.Execute(sql.c_str());
            return result.Ok() ? "" : result.Error();
        }
        platform::SqlDatabase db;
        std::string error = db.Open(dir_.File("points.sqlite"));
        return error.empty() ? db.Execute(sql) : error;
    }
    std::int64_t NewClient(PointsStore& on, const std::string& keyHash) {
        auto id = on.CreateClient(keyHash, kNow);
        EXPECT_TRUE(id.has_value());
        return id.value_or(0);
    }

    testing_support::TempDir dir_;
    std::unique_ptr<testing_support::TestPostgres> postgres_;
    std::unique_ptr<PointsStore> store;
};

TEST_P(PointsStoreContractTest, ClientsAreFoundByTheirKeyDigest) {
    std::int64_t first = NewClient(*store, "digest-1");
    std::int64_t second = NewClient(*store, "digest-2");
    EXPECT_NE(first, second);
    auto found = store->FindClient("digest-2");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->id, second);
    EXPECT_FALSE(found->linked);
    EXPECT_FALSE(store->FindClient("digest-3").has_value());
    EXPECT_FALSE(store->CreateClient("digest-1", kNow).has_value()) << "a digest names one client";
}

TEST_P(PointsStoreContractTest, LimitsCountPerClientAchievementAndDay) {
    const AchievementRule daily{1000, 2, 0}, total{1001, 0, 3}, both{1002, 2, 3};
    std::int64_t client = NewClient(*store, "digest-1");
    std::int64_t other = NewClient(*store, "digest-2");
    struct Case {
        std::int64_t client;
        AchievementRule rule;
        std::int64_t dayStart;
        std::int64_t now;
        AddResult expected;
    };
    const Case cases[] = {
        {client, daily, kMay3, kNow, AddResult::Added},
        {client, daily, kMay3, kNow, AddResult::Added},
        {client, daily, kMay3, kNow + 60, AddResult::DailyLimit},
        {other, daily, kMay3, kNow, AddResult::Added},
        // An entry earned at the very start of a day counts for that day.
        {client, daily, kNow + 1, kNow + 1, AddResult::Added},
        {client, daily, kNow + 1, kNow + 2, AddResult::Added},
        {client, daily, kNow + 1, kNow + 3, AddResult::DailyLimit},
        {client, total, kMay3, kNow, AddResult::Added},
        {client, total, kMay3 + kDay, kNow + kDay, AddResult::Added},
        {client, total, kMay3 + 2 * kDay, kNow + 2 * kDay, AddResult::Added},
        {client, total, kMay3 + 3 * kDay, kNow + 3 * kDay, AddResult::TotalLimit},
        {client, both, kMay3, kNow, AddResult::Added},
        {client, both, kMay3, kNow, AddResult::Added},
        {client, both, kMay3, kNow, AddResult::DailyLimit},
        {client, both, kMay3 + kDay, kNow + kDay, AddResult::Added},
        {client, both, kMay3 + kDay, kNow + kDay, AddResult::TotalLimit},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(store->AddAchievement(c.client, c.rule, c.dayStart, c.now), c.expected)
            << "case " << i;
    }
    EXPECT_EQ(store->Achievements(client)->size(), 10u);
    EXPECT_EQ(store->Achievements(other)->size(), 1u);
}

TEST_P(PointsStoreContractTest, HistoryRunsInEarnedOrderAndSendMarksOnlyUnsentEntries) {
    const AchievementRule open{1000, 0, 0};
    std::int64_t client = NewClient(*store, "digest-1");
    std::int64_t other = NewClient(*store, "digest-2");
    store->AddAchievement(client, open, kMay3, kNow + 5);
    store->AddAchievement(client, AchievementRule{1001, 0, 0}, kMay3, kNow);
    store->AddAchievement(client, open, kMay3, kNow + 5);
    store->AddAchievement(other, open, kMay3, kNow);
    auto history = store->Achievements(client);
    ASSERT_TRUE(history.has_value());
    ASSERT_EQ(history->size(), 3u);
    EXPECT_EQ((*history)[0].achievementId, 1001);
    EXPECT_EQ((*history)[0].earnedAt, kNow);
    EXPECT_EQ((*history)[2].earnedAt, kNow + 5);

    EXPECT_EQ(store->MarkSent(client), 3);
    EXPECT_EQ(store->MarkSent(client), 0);
    store->AddAchievement(client, open, kMay3, kNow + 9);
    history = store->Achievements(client);
    EXPECT_TRUE((*history)[0].isSent && (*history)[2].isSent);
    EXPECT_FALSE((*history)[3].isSent);
    EXPECT_FALSE(store->Achievements(other)->at(0).isSent) << "another client's stay unsent";
    EXPECT_EQ(store->MarkSent(client), 1);
    EXPECT_TRUE(store->Achievements(NewClient(*store, "digest-3"))->empty());
}

TEST_P(PointsStoreContractTest, ASignInTokenLinksOnceBeforeItExpires) {
    std::int64_t client = NewClient(*store, "digest-1");
    std::int64_t late = NewClient(*store, "digest-2");
    ASSERT_TRUE(store->CreateSignIn("token-1", client, kNow + 300));
    ASSERT_TRUE(store->CreateSignIn("token-2", late, kNow + 300));
    EXPECT_FALSE(store->CreateSignIn("token-1", late, kNow + 300)) << "a token names one client";
    struct Case {
        const char* token;
        std::int64_t now;
        SignInResult expected;
    };
    const Case cases[] = {
        {"token-1", kNow + 299, SignInResult::Linked},
        {"token-1", kNow + 299, SignInResult::Used},
        {"token-2", kNow + 300, SignInResult::Expired},
        {"token-2", kNow + 400, SignInResult::Expired},
        {"token-3", kNow, SignInResult::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(store->ConsumeSignIn(c.token, c.now), c.expected) << c.token << " " << c.now;
    EXPECT_TRUE(store->FindClient("digest-1")->linked);
    EXPECT_FALSE(store->FindClient("digest-2")->linked);
}

TEST_P(PointsStoreContractTest, ReopeningKeepsTheDataAndRefusesANewerSchema) {
    NewClient(*store, "digest-1");
    store.reset();
    store = Open();
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->FindClient("digest-1").has_value());
    store.reset();

    EXPECT_EQ(Sql("UPDATE schema_version SET version = 99"), "");
    pointsd::OpenedStore newer = TryOpen();
    EXPECT_NE(newer.error.find("schema version 99"), std::string::npos) << newer.error;
}

TEST_P(PointsStoreContractTest, ConcurrentCreditsThroughTwoStoresStopAtTheLimit) {
    const AchievementRule rule{1000, 2, 0};
    std::unique_ptr<PointsStore> second = Open();
    ASSERT_NE(second, nullptr);
    // Each round a fresh client's credits race from a standing start, half through each store.
    constexpr int kRounds = 10, kThreads = 8;
    for (int round = 0; round < kRounds; ++round) {
        std::int64_t client = NewClient(*store, "digest-" + std::to_string(round));
        std::atomic<int> added{0};
        std::latch start(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            PointsStore& through = t % 2 == 0 ? *store : *second;
            threads.emplace_back([&] {
                start.arrive_and_wait();
                AddResult result = through.AddAchievement(client, rule, kMay3, kNow);
                EXPECT_NE(result, AddResult::Failed);
                added += result == AddResult::Added;
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(added, 2) << "round " << round;
        EXPECT_EQ(second->Achievements(client)->size(), 2u) << "round " << round;
    }
}

TEST_P(PointsStoreContractTest, ATokenUsedThroughTwoStoresAtOnceLinksOnce) {
    std::unique_ptr<PointsStore> second = Open();
    ASSERT_NE(second, nullptr);
    std::int64_t client = NewClient(*store, "digest-1");
    for (int round = 0; round < 10; ++round) {
        std::string token = "token-" + std::to_string(round);
        ASSERT_TRUE(store->CreateSignIn(token, client, kNow + 300));
        SignInResult results[2];
        std::latch start(2);
        std::thread other([&] {
            start.arrive_and_wait();
            results[1] = second->ConsumeSignIn(token, kNow);
        });
        start.arrive_and_wait();
        results[0] = store->ConsumeSignIn(token, kNow);
        other.join();
        EXPECT_EQ((results[0] == SignInResult::Linked) + (results[1] == SignInResult::Linked), 1)
            << "round " << round;
        EXPECT_TRUE(results[0] == SignInResult::Used || results[1] == SignInResult::Used);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, PointsStoreContractTest,
                         ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const ::testing::TestParamInfo<Backend>& info) {
                             return BackendName(info.param);
                         });

// A file written before the schema kept a version: it opens with its data and gets version 1.
TEST(SqlitePointsStoreTest, OpensAFileFromBeforeTheSchemaVersion) {
    testing_support::TempDir dir;
    {
        platform::SqlDatabase db;
        ASSERT_EQ(db.Open(dir.File("points.sqlite")), "");
        ASSERT_EQ(db.Execute("CREATE TABLE clients (id INTEGER PRIMARY KEY, key_hash TEXT NOT NULL "
                             "UNIQUE, linked INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT "
                             "NULL); INSERT INTO clients (key_hash, linked, created_at) VALUES "
                             "('digest-1', 1, 0);"),
                  "");
    }
    pointsd::SqlitePointsStore store;
    ASSERT_EQ(store.Open(dir.File("points.sqlite")), "");
    auto client = store.FindClient("digest-1");
    ASSERT_TRUE(client.has_value());
    EXPECT_TRUE(client->linked);
    EXPECT_EQ(store.AddAchievement(client->id, {1000, 0, 0}, kMay3, kNow), AddResult::Added);

    platform::SqlDatabase db;
    ASSERT_EQ(db.Open(dir.File("points.sqlite")), "");
    platform::SqlStatement version = db.Prepare("SELECT version FROM schema_version");
    ASSERT_TRUE(version.Step());
    EXPECT_EQ(version.ColumnInt(0), 1);
    EXPECT_FALSE(version.Step()) << "one row";
}

}  // namespace
