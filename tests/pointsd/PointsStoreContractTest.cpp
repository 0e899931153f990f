/*
 * Holds the points stores on SQLite and on Postgres to one set of expectations, by running each
 * parameterized test once per backend. A test gets its own database and a first store on it;
 * several open a second store on the same database to stand for another server, and some change
 * the tables with plain SQL behind the stores' backs. Times are passed in as numbers, so limits,
 * expiry and refill are tested to the second or millisecond without waiting. The later tests start
 * threads together on a latch, to show that limits, single-use tokens and grouped credits hold
 * under contention. A last test, for SQLite alone, opens a file older than the schema version.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <memory>
#include <ostream>
#include <string>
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
// Ten in the morning of that day, so an entry earned at kNow falls in the day that starts at
// kMay3, with room to spare before the next one.
constexpr std::int64_t kNow = kMay3 + 10 * 3600;

enum class Backend { Sqlite, Postgres };

const char* BackendName(Backend backend) {
    return backend == Backend::Sqlite ? "Sqlite" : "Postgres";
}
// GoogleTest finds this by its name and the argument's type, and prints the backend's name instead
// of its raw value when it shows the parameter.
void PrintTo(Backend backend, std::ostream* out) {
    *out << BackendName(backend);
}

// One database per test and the stores opened on it: every store of a test shares that
// database, as several server processes do.
class PointsStoreContractTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (GetParam() == Backend::Postgres) {
            // Stays null in the SQLite runs; TryOpen, Sql and the deadlock check tell the backend
            // by that. The skip below returns before a store is opened, and GoogleTest then leaves
            // out the test body, so no test meets the null store.
            postgres_ = std::make_unique<testing_support::TestPostgres>();
            if (!postgres_->Unavailable().empty())
                GTEST_SKIP() << postgres_->Unavailable();
        }
        store = Open();
        ASSERT_NE(store, nullptr);
    }

    // Hands back the error as well as the store, for the test that expects opening to fail. Each
    // call opens another store on the same database.
    pointsd::OpenedStore TryOpen() {
        return pointsd::OpenStore(postgres_ ? postgres_->Conninfo() : "",
                                  dir_.File("points.sqlite"), 4);
    }
    // Records a failed opening as a test failure and answers null, so a caller has to check the
    // pointer before using it.
    std::unique_ptr<PointsStore> Open() {
        pointsd::OpenedStore opened = TryOpen();
        EXPECT_EQ(opened.error, "");
        return opened.error.empty() ? std::move(opened.store) : nullptr;
    }
    // Runs SQL on the test's database outside any store; "" or the error.
    std::string Sql(const std::string& sql) {
        // A connection of its own for each call, closed on return, so what the SQL changed is seen
        // by the stores as another process's work would be.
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
    // Whether every connection to the test's database but the one asking has ended.
    bool BackendsGone() {
        // At most 100 looks, 50 ms apart, so it gives up after about five seconds. It uses
        // postgres_ without a check and is for the Postgres runs only.
        for (int wait = 0; wait < 100; ++wait) {
            if (postgres_->Number("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = "
                                  "current_database() AND pid <> pg_backend_pid()") == 0) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    std::int64_t NewClient(PointsStore& on, const std::string& keyHash) {
        auto id = on.CreateClient(keyHash, kNow);
        EXPECT_TRUE(id.has_value());
        // A failed creation is recorded above and the test goes on with id 0, rather than reading
        // an empty optional.
        return id.value_or(0);
    }
    std::int64_t NewAccount(const std::string& email) {
        auto id = store->CreateAccount(email, "hash-of-" + email, kNow);
        EXPECT_TRUE(id.has_value());
        return id.value_or(0);
    }
    // Links a new client to the account through a sign-in token, as the market does.
    std::int64_t LinkedClient(const std::string& keyHash, std::int64_t account) {
        // The token's name is derived from the key digest, so clients with different digests get
        // different tokens. It is used at kNow, 300 seconds before it expires.
        std::int64_t client = NewClient(*store, keyHash);
        EXPECT_TRUE(store->CreateSignIn("token-" + keyHash, client, kNow + 300));
        EXPECT_EQ(store->ConsumeSignIn("token-" + keyHash, account, kNow), SignInResult::Linked);
        return client;
    }

    // Members are destroyed in reverse order: the fixture's store closes first, then the Postgres
    // database goes, then the directory that holds the SQLite file. Moving the store above the
    // other two would take its database away while it is open.
    testing_support::TempDir dir_;
    std::unique_ptr<testing_support::TestPostgres> postgres_;
    std::unique_ptr<PointsStore> store;
};

// A lookup by an unknown digest and a second creation with a known one both answer an empty
// optional; the second creation does not hand back the id of the client already there.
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
    // The numbers after the achievement id are the limit for a day and the limit in total, and 0
    // means no limit. So daily allows 2 a day for as long as it likes, total allows 3 whatever the
    // day, and both allows 2 a day up to 3.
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
    // The cases build on each other and must stay in this order. With day start kNow + 1 the two
    // entries at kNow no longer count, so two more fit; the third is refused only because the one
    // earned exactly at kNow + 1 counts. Under both, the first day takes 2 and the second day 1,
    // which makes 3: the next is refused by the total, although the day has room for one more.
    const Case cases[] = {
        {client, daily, kMay3, kNow, AddResult::Added},
        {client, daily, kMay3, kNow, AddResult::Added},
        {client, daily, kMay3, kNow + 60, AddResult::DailyLimit},
        {other, daily, kMay3, kNow, AddResult::Added},
        // An entry earned at the very start of a day counts for that day.
        {client, daily, kNow + 1, kNow + 1, AddResult::Added},
        {client, daily, kNow + 1, kNow + 2, AddResult::Added},
        {client, daily, kNow + 1, kNow + 3, AddResult::DailyLimit},
        // An earlier day start again (a server set to another day start) counts from it.
        {client, daily, kMay3, kNow + 4, AddResult::DailyLimit},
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
    // Refused credits leave no entry: the client has 4 under daily, 3 under total and 3 under
    // both, which makes 10.
    EXPECT_EQ(store->Achievements(client)->size(), 10u);
    EXPECT_EQ(store->Achievements(other)->size(), 1u);
}

// The client API finds the client by its key digest in the same call.
TEST_P(PointsStoreContractTest, CreditAndHistoryByKeyDigestAnswerForThatClientOnly) {
    const AchievementRule daily{1000, 2, 0};
    std::int64_t client = NewClient(*store, "digest-1");
    NewClient(*store, "digest-2");
    auto empty = store->HistoryForKey("digest-1");
    // An empty optional would mean that the read failed. A key no client has is a successful read
    // with clientKnown false, and a known client without entries is a successful read with an
    // empty list.
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->clientKnown);
    EXPECT_TRUE(empty->entries.empty());
    auto unknown = store->HistoryForKey("digest-3");
    ASSERT_TRUE(unknown.has_value());
    EXPECT_FALSE(unknown->clientKnown);
    EXPECT_EQ(store->AddAchievementForKey("digest-3", daily, kMay3, kNow),
              AddResult::UnknownClient);

    // The first credit goes by client id and the next by key digest. The third is refused, so both
    // ways count toward the same limit of 2, while the other client's count is untouched by it.
    EXPECT_EQ(store->AddAchievement(client, daily, kMay3, kNow), AddResult::Added);
    EXPECT_EQ(store->AddAchievementForKey("digest-1", daily, kMay3, kNow + 1), AddResult::Added);
    EXPECT_EQ(store->AddAchievementForKey("digest-1", daily, kMay3, kNow + 2),
              AddResult::DailyLimit);
    EXPECT_EQ(store->AddAchievementForKey("digest-2", daily, kMay3, kNow + 3), AddResult::Added);
    auto history = store->HistoryForKey("digest-1");
    ASSERT_TRUE(history.has_value());
    EXPECT_TRUE(history->clientKnown);
    ASSERT_EQ(history->entries.size(), 2u);
    EXPECT_EQ(history->entries[0].earnedAt, kNow);
    EXPECT_EQ(history->entries[1].earnedAt, kNow + 1);
}

TEST_P(PointsStoreContractTest, HistoryRunsInEarnedOrderAndSendMarksOnlyUnsentEntries) {
    const AchievementRule open{1000, 0, 0};
    std::int64_t client = LinkedClient("digest-1", NewAccount("one@example.com"));
    std::int64_t other = NewClient(*store, "digest-2");
    // Added out of order on purpose: the entry earned at kNow goes in second and has to come out
    // first, ahead of the two earned at kNow + 5. Those two are alike in achievement and time, and
    // both are kept.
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

    // The answer is the number of entries newly marked, so repeating the call gives 0. After the
    // entry at kNow + 9 is added, a further call marks that one alone and gives 1. No rules are
    // passed, which does not keep entries from being marked.
    EXPECT_EQ(store->MarkSent(client, {}, kNow), 3);
    EXPECT_EQ(store->MarkSent(client, {}, kNow), 0);
    store->AddAchievement(client, open, kMay3, kNow + 9);
    history = store->Achievements(client);
    EXPECT_TRUE((*history)[0].isSent && (*history)[2].isSent);
    EXPECT_FALSE((*history)[3].isSent);
    EXPECT_FALSE(store->Achievements(other)->at(0).isSent) << "another client's stay unsent";
    EXPECT_EQ(store->MarkSent(other, {}, kNow), 0) << "an unlinked client's wait for a link";
    EXPECT_FALSE(store->Achievements(other)->at(0).isSent);
    EXPECT_EQ(store->MarkSent(client, {}, kNow), 1);
    EXPECT_TRUE(store->Achievements(NewClient(*store, "digest-3"))->empty());
}

TEST_P(PointsStoreContractTest, ASignInTokenLinksOnceBeforeItExpires) {
    std::int64_t account = NewAccount("player@example.com");
    std::int64_t client = NewClient(*store, "digest-1");
    std::int64_t late = NewClient(*store, "digest-2");
    ASSERT_TRUE(store->CreateSignIn("token-1", client, kNow + 300));
    ASSERT_TRUE(store->CreateSignIn("token-2", late, kNow + 300));
    // The refused creation must not touch the token that is there: token-1 still links the first
    // client below, not the late one.
    EXPECT_FALSE(store->CreateSignIn("token-1", late, kNow + 300)) << "a token names one client";
    struct Case {
        const char* token;
        std::int64_t now;
        SignInResult expected;
    };
    // Checking first changes nothing: the token still links afterwards.
    EXPECT_EQ(store->CheckSignIn("token-1", kNow + 299), SignInResult::Usable);
    EXPECT_EQ(store->CheckSignIn("token-1", kNow + 299), SignInResult::Usable);
    EXPECT_FALSE(store->FindClient("digest-1")->linked);
    // A token lives up to its expiry but not at it: with expiry kNow + 300 it works at kNow + 299
    // and is expired at kNow + 300. The second case shows that a used token reports Used even
    // while its time has not run out.
    const Case cases[] = {
        {"token-1", kNow + 299, SignInResult::Linked},
        {"token-1", kNow + 299, SignInResult::Used},
        {"token-2", kNow + 300, SignInResult::Expired},
        {"token-2", kNow + 400, SignInResult::Expired},
        {"token-3", kNow, SignInResult::Unknown},
    };
    for (const Case& c : cases) {
        // Asked before the token is consumed, because consuming changes the answer. For a token
        // that cannot link, both calls have to give the same reason.
        SignInResult checked = store->CheckSignIn(c.token, c.now);
        EXPECT_EQ(store->ConsumeSignIn(c.token, account, c.now), c.expected)
            << c.token << " " << c.now;
        // Checking does not link, so it cannot be compared in this case; the checks above the
        // table already show that it answers Usable for such a token.
        if (c.expected != SignInResult::Linked) {
            EXPECT_EQ(checked, c.expected) << c.token << " " << c.now;
        }
    }
    EXPECT_TRUE(store->FindClient("digest-1")->linked);
    EXPECT_FALSE(store->FindClient("digest-2")->linked);
    auto games = store->LinkedGames(account);
    ASSERT_TRUE(games.has_value());
    ASSERT_EQ(games->size(), 1u);
    EXPECT_EQ(games->at(0).clientId, client);
    // The link carries the time at which the token was used, not the time the token or the client
    // was created.
    EXPECT_EQ(games->at(0).linkedAt, kNow + 299);
}

TEST_P(PointsStoreContractTest, AnAccountIsFoundByItsAddressAndAnAddressNamesOneAccount) {
    std::int64_t first = NewAccount("one@example.com");
    std::int64_t second = NewAccount("two@example.com");
    EXPECT_NE(first, second);
    // The address is what has to be unique, so a different password hash does not help. The
    // refused call must not overwrite the stored account either, which the lookup below checks by
    // its hash.
    EXPECT_FALSE(store->CreateAccount("one@example.com", "other-hash", kNow).has_value());
    auto found = store->FindAccount("one@example.com");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->id, first);
    EXPECT_EQ(found->email, "one@example.com");
    EXPECT_EQ(found->passwordHash, "hash-of-one@example.com") << "the first hash stays";
    EXPECT_FALSE(store->FindAccount("three@example.com").has_value());
}

TEST_P(PointsStoreContractTest, ASessionLastsUntilItExpiresOrIsDeleted) {
    std::int64_t account = NewAccount("one@example.com");
    ASSERT_TRUE(store->CreateSession("session-1", account, kNow, kNow + 60));
    ASSERT_TRUE(store->CreateSession("session-2", account, kNow, kNow + 60));
    EXPECT_FALSE(store->CreateSession("session-1", account, kNow, kNow + 60))
        << "a digest is one session";
    // Sessions are created through one store and looked up and deleted through the other, so a
    // store that kept them in its own memory would fail here.
    std::unique_ptr<PointsStore> second = Open();
    ASSERT_NE(second, nullptr);
    struct Case {
        const char* token;
        std::int64_t now;
        bool found;
    };
    // Like a sign-in token, a session is valid before its expiry and not at it: made to expire at
    // kNow + 60, it is found at kNow + 59 and gone at kNow + 60.
    for (Case c : {Case{"session-1", kNow + 59, true}, Case{"session-1", kNow + 60, false},
                   Case{"session-3", kNow, false}}) {
        auto session = second->FindSession(c.token, c.now);
        EXPECT_EQ(session.has_value(), c.found) << c.token << " " << c.now;
        if (session) {
            EXPECT_EQ(session->accountId, account);
            EXPECT_EQ(session->email, "one@example.com");
        }
    }
    EXPECT_TRUE(second->DeleteSession("session-1"));
    EXPECT_FALSE(store->FindSession("session-1", kNow).has_value()) << "deleted for every server";
    EXPECT_TRUE(store->FindSession("session-2", kNow).has_value()) << "other sessions stay";

    // A later sign-in clears the account's expired sessions, and only those.
    std::int64_t other = NewAccount("two@example.com");
    ASSERT_TRUE(store->CreateSession("session-other", other, kNow, kNow + 60));
    // This sign-in happens at kNow + 60, the moment session-2 expires, which makes session-2 due
    // for removal. The session-other row is just as expired by then but belongs to the other
    // account.
    ASSERT_TRUE(store->CreateSession("session-late", account, kNow + 60, kNow + 120));
    // With the expiries pushed 1000 seconds on and the lookups made at kNow, an expiry can no
    // longer hide a session. One that is not found is therefore gone from the table.
    EXPECT_EQ(Sql("UPDATE sessions SET expires_at = expires_at + 1000"), "");
    EXPECT_FALSE(store->FindSession("session-2", kNow).has_value()) << "removed when it expired";
    EXPECT_TRUE(store->FindSession("session-late", kNow).has_value());
    EXPECT_TRUE(store->FindSession("session-other", kNow).has_value()) << "another account's";
}

TEST_P(PointsStoreContractTest, SentEntriesAreCreditedToTheLinkedAccountAtTheirRulesPoints) {
    // The fourth number is the points an entry pays. The entries below are added under rules with
    // 0 points, so the 10 and 30 found later can only come from the rules given to MarkSent.
    const std::vector<AchievementRule> rules = {{1000, 0, 0, 10}, {1001, 0, 0, 30}};
    std::int64_t account = NewAccount("one@example.com");
    std::int64_t other = NewAccount("two@example.com");
    std::int64_t client = LinkedClient("digest-1", account);
    // Each entry is earned at kNow plus its achievement id, so the loop over the credits can work
    // out the expected time from the id alone. Achievement 1234 has no rule in the list above.
    for (std::int32_t id : {1000, 1001, 1234})
        store->AddAchievement(client, {id, 0, 0, 0}, kMay3, kNow + id);
    ASSERT_EQ(store->MarkSent(client, rules, kNow + 5000), 3);
    auto credits = store->Credits(account);
    ASSERT_TRUE(credits.has_value());
    ASSERT_EQ(credits->size(), 3u);
    const std::int64_t points[] = {10, 30, 0};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ((*credits)[i].clientId, client);
        EXPECT_EQ((*credits)[i].points, points[i]) << "an achievement without a rule pays 0";
        EXPECT_EQ((*credits)[i].earnedAt, kNow + (*credits)[i].achievementId);
        EXPECT_EQ((*credits)[i].sentAt, kNow + 5000);
    }
    EXPECT_TRUE(store->Credits(other)->empty());

    // Unlinked by its own account only; the points credited before stay with that account,
    // and after a new link the next send goes to the new one.
    EXPECT_FALSE(store->Unlink(other, client));
    // Unlinking answers true once, for the account that holds the link. The attempt by the other
    // account before it changed nothing, and the repeat after it finds no link to remove.
    EXPECT_TRUE(store->Unlink(account, client));
    EXPECT_FALSE(store->Unlink(account, client));
    EXPECT_FALSE(store->FindClient("digest-1")->linked);
    EXPECT_TRUE(store->LinkedGames(account)->empty());
    ASSERT_TRUE(store->CreateSignIn("token-again", client, kNow + 300));
    ASSERT_EQ(store->ConsumeSignIn("token-again", other, kNow), SignInResult::Linked);
    store->AddAchievement(client, {1000, 0, 0, 0}, kMay3, kNow + 6000);
    EXPECT_EQ(store->MarkSent(client, rules, kNow + 7000), 1);
    // The three earlier credits stay where they were, and the new entry goes to the account linked
    // at the time of sending. A send therefore must not move entries that were already sent.
    EXPECT_EQ(store->Credits(account)->size(), 3u);
    ASSERT_EQ(store->Credits(other)->size(), 1u);
    EXPECT_EQ(store->Credits(other)->at(0).points, 10);
}

// One bucket, whichever server takes from it: 3 at once, one back every 20 s.
TEST_P(PointsStoreContractTest, AttemptBucketsAreSharedByEveryServer) {
    std::unique_ptr<PointsStore> second = Open();
    ASSERT_NE(second, nullptr);
    // Buckets count in milliseconds, unlike the seconds used elsewhere in these tests, hence the
    // factor of 1000.
    constexpr std::int64_t kInterval = 20000, kStart = kNow * 1000;
    struct Case {
        const char* key;
        std::int64_t atMs;
        bool taken;
    };
    // Three takes empty the bucket, so the one at kStart + 2 is refused. The first attempt comes
    // back at kStart + 20000 and not a millisecond sooner, and the refused tries in between do not
    // delay it. By kStart + 200000 nine more intervals have passed, yet the bucket holds no more
    // than 3: three takes succeed and the fourth fails. The cases depend on each other and must
    // keep their order.
    const Case cases[] = {
        {"one", kStart, true},           {"one", kStart, true},
        {"one", kStart + 1, true},       {"one", kStart + 2, false},
        {"two", kStart + 2, true},                                        // its own bucket
        {"one", kStart + 19999, false},  {"one", kStart + 20000, true},   // one earned back
        {"one", kStart + 20001, false},  {"one", kStart + 200000, true},  // full again long since
        {"one", kStart + 200000, true},  {"one", kStart + 200000, true},
        {"one", kStart + 200000, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Cases alternate between the stores, so the take and the refusal that follows it often go
        // through different ones. A count kept inside one store would let case 3 through.
        PointsStore& through = i % 2 == 0 ? *store : *second;
        EXPECT_EQ(through.TakeAttempt(cases[i].key, cases[i].atMs, kInterval, 3), cases[i].taken)
            << "case " << i;
    }
}

// The schema as it was at version 1, before the market's accounts.
const char* SchemaVersion1(Backend backend) {
    // The two versions differ in types as well as in how ids are made: linked is a number in
    // SQLite and a boolean in Postgres, which the test that fills this schema has to allow for.
    if (backend == Backend::Sqlite) {
        return "CREATE TABLE clients (id INTEGER PRIMARY KEY, key_hash TEXT NOT NULL UNIQUE, "
               "linked INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL);"
               "CREATE TABLE achievements (id INTEGER PRIMARY KEY, client_id INTEGER NOT NULL "
               "REFERENCES clients(id), achievement_id INTEGER NOT NULL, earned_at INTEGER NOT "
               "NULL, is_sent INTEGER NOT NULL DEFAULT 0);"
               "CREATE TABLE sign_ins (token_hash TEXT PRIMARY KEY, client_id INTEGER NOT NULL "
               "REFERENCES clients(id), expires_at INTEGER NOT NULL, used INTEGER NOT NULL "
               "DEFAULT 0);";
    }
    return "CREATE TABLE clients (id BIGSERIAL PRIMARY KEY, key_hash TEXT NOT NULL UNIQUE, linked "
           "BOOLEAN NOT NULL DEFAULT FALSE, created_at BIGINT NOT NULL);"
           "CREATE TABLE achievements (id BIGSERIAL PRIMARY KEY, client_id BIGINT NOT NULL "
           "REFERENCES clients(id), achievement_id INTEGER NOT NULL, earned_at BIGINT NOT NULL, "
           "is_sent BOOLEAN NOT NULL DEFAULT FALSE);"
           "CREATE TABLE sign_ins (token_hash TEXT PRIMARY KEY, client_id BIGINT NOT NULL "
           "REFERENCES clients(id), expires_at BIGINT NOT NULL, used BOOLEAN NOT NULL DEFAULT "
           "FALSE);";
}

// A version-1 database keeps its clients and history; a game linked before accounts existed
// was linked to nothing, so it is unlinked, and its unsent entries are credited once it links.
TEST_P(PointsStoreContractTest, MigratesAVersion1DatabaseToAccounts) {
    // The open store goes first, since its tables are about to be replaced; the migration is left
    // to the next Open. In the version 1 schema sign_ins and achievements refer to clients, and
    // they are dropped before it, because Postgres refuses to drop a table that another still
    // refers to.
    store.reset();
    ASSERT_EQ(Sql("DROP TABLE attempt_buckets; DROP TABLE sessions; DROP TABLE sign_ins; DROP "
                  "TABLE IF EXISTS achievement_counts; DROP TABLE achievements; DROP TABLE "
                  "clients; DROP TABLE accounts; DROP TABLE schema_version;"),
              "");
    // The achievements name client 1, the id the first row of the freshly made clients table gets.
    // The value of linked is written per backend, as Postgres does not take the number 1 for a
    // boolean column.
    ASSERT_EQ(Sql(std::string(SchemaVersion1(GetParam())) +
                  "CREATE TABLE schema_version (version INTEGER NOT NULL);"
                  "INSERT INTO schema_version VALUES (1);"
                  "INSERT INTO clients (key_hash, linked, created_at) VALUES ('digest-1', " +
                  (GetParam() == Backend::Sqlite ? "1" : "TRUE") +
                  ", 0);"
                  "INSERT INTO achievements (client_id, achievement_id, earned_at) VALUES (1, "
                  "1000, 100), (1, 1001, 200);"),
              "");
    store = Open();
    ASSERT_NE(store, nullptr);
    auto client = store->FindClient("digest-1");
    ASSERT_TRUE(client.has_value());
    EXPECT_FALSE(client->linked);
    ASSERT_EQ(store->Achievements(client->id)->size(), 2u);

    std::int64_t account = NewAccount("one@example.com");
    ASSERT_TRUE(store->CreateSignIn("token-1", client->id, kNow + 300));
    ASSERT_EQ(store->ConsumeSignIn("token-1", account, kNow), SignInResult::Linked);
    EXPECT_EQ(store->MarkSent(client->id, {{1000, 0, 0, 10}, {1001, 0, 0, 30}}, kNow), 2);
    ASSERT_EQ(store->Credits(account)->size(), 2u);
    EXPECT_EQ(store->Credits(account)->at(0).points, 10);
    // The credit keeps the time the old entry was earned, 100, although it was sent and credited
    // at kNow.
    EXPECT_EQ(store->Credits(account)->at(0).earnedAt, 100);

    // The entries from before count toward the limits: the day's and the total.
    const AchievementRule daily{1000, 2, 0}, total{1001, 0, 2};
    // Day start 0 puts the old entry, earned at 100, in the same day as kNow: it and one new entry
    // reach the 2 a day. With kMay3 it would lie before the day and not count. The old entry for
    // 1001 and one new one reach the total of 2 in the same way. Both old entries have been sent
    // by now, so sent entries count too.
    EXPECT_EQ(store->AddAchievement(client->id, daily, 0, kNow), AddResult::Added);
    EXPECT_EQ(store->AddAchievement(client->id, daily, 0, kNow), AddResult::DailyLimit);
    EXPECT_EQ(store->AddAchievement(client->id, total, kMay3, kNow), AddResult::Added);
    EXPECT_EQ(store->AddAchievement(client->id, total, kMay3, kNow), AddResult::TotalLimit);
}

TEST_P(PointsStoreContractTest, ReopeningKeepsTheDataAndRefusesANewerSchema) {
    NewClient(*store, "digest-1");
    store.reset();
    store = Open();
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->FindClient("digest-1").has_value());
    store.reset();

    EXPECT_EQ(Sql("UPDATE schema_version SET version = 99"), "");
    // TryOpen rather than Open, because Open would record the expected error as a failure. The
    // message has to name the version it found.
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
        // A new client for each round, as the limit of 2 would already be used up for an old one.
        std::int64_t client = NewClient(*store, "digest-" + std::to_string(round));
        std::atomic<int> added{0};
        std::latch start(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            PointsStore& through = t % 2 == 0 ? *store : *second;
            threads.emplace_back([&] {
                start.arrive_and_wait();
                AddResult result = through.AddAchievement(client, rule, kMay3, kNow);
                // The six losers have to be refused by the limit. A store that answered Failed
                // because the two sides got in each other's way would also stop at 2 entries, and
                // this tells the cases apart.
                EXPECT_NE(result, AddResult::Failed);
                added += result == AddResult::Added;
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        // Counted twice: by the answers the threads got and by the entries in the database, so an
        // entry written but reported as refused is noticed as well.
        EXPECT_EQ(added, 2) << "round " << round;
        EXPECT_EQ(second->Achievements(client)->size(), 2u) << "round " << round;
    }
}

// One credit of a burst: the client's key digest and the rule it is credited under.
struct BurstCredit {
    std::string key;
    AchievementRule rule;
};

// Runs every credit through the store at once, one thread each, and answers their results in
// the same order.
std::vector<AddResult> CreditAtOnce(PointsStore& store, const std::vector<BurstCredit>& credits,
                                    std::int64_t dayStart) {
    // Sized before the threads start and not resized after, so each thread can write its own
    // element without a lock. The answers are read after the joins.
    std::vector<AddResult> results(credits.size(), AddResult::Failed);
    // The count has to equal the number of threads started below; with a larger one they would
    // wait at the latch forever.
    std::latch start(static_cast<std::ptrdiff_t>(credits.size()));
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < credits.size(); ++i) {
        // The index is copied because the loop moves on while the threads run; capturing it by
        // reference would make them read a changing or dead variable.
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            results[i] = store.AddAchievementForKey(credits[i].key, credits[i].rule, dayStart,
                                                    dayStart + 60);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    return results;
}

// Credits that arrive together are committed together; one refused by its limit, or for a key
// no client has, refuses only itself, and the others of its group are written.
TEST_P(PointsStoreContractTest, ACreditRefusedAmongOthersCommittedWithItRefusesOnlyItself) {
    const AchievementRule daily{1000, 1, 0};
    constexpr int kPlayers = 12, kDays = 5;
    std::vector<std::string> keys;
    for (int p = 0; p < kPlayers; ++p) {
        keys.push_back("digest-" + std::to_string(p));
        NewClient(*store, keys.back());
    }
    // Each day: a credit for every player, a second one for player 0 (over its limit of one a
    // day) and one for an unknown key, all at once.
    std::vector<BurstCredit> credits;
    // The order fixes where the results are found: 0 to 11 are the players' credits, 12 is the
    // second one for player 0, and 13, the last, is the unknown key.
    for (const std::string& key : keys)
        credits.push_back({key, daily});
    credits.push_back({"digest-0", daily});
    credits.push_back({"digest-unknown", daily});
    for (int day = 0; day < kDays; ++day) {
        std::vector<AddResult> results = CreditAtOnce(*store, credits, kMay3 + day * kDay);
        // Either of player 0's two credits may get in first, so the test asks for one added and
        // one refused between them, not for a particular one.
        int firstAdded = (results[0] == AddResult::Added) + (results[kPlayers] == AddResult::Added);
        int firstRefused =
            (results[0] == AddResult::DailyLimit) + (results[kPlayers] == AddResult::DailyLimit);
        EXPECT_EQ(firstAdded, 1) << "day " << day;
        EXPECT_EQ(firstRefused, 1) << "day " << day;
        for (int p = 1; p < kPlayers; ++p)
            EXPECT_EQ(results[static_cast<std::size_t>(p)], AddResult::Added) << "day " << day;
        EXPECT_EQ(results.back(), AddResult::UnknownClient) << "day " << day;
    }
    for (const std::string& key : keys) {
        auto history = store->HistoryForKey(key);
        ASSERT_TRUE(history.has_value());
        // Each day starts at a new kMay3 + day * kDay, which opens the limit of one again, so five
        // days give five entries. Player 0 has five as well, its refused extras having left none.
        EXPECT_EQ(history->entries.size(), std::size_t{kDays}) << key;
    }
}

// A credit the database itself refuses (here a trigger refuses achievement 666) fails alone:
// the credits that arrived with it are written and answered as usual.
TEST_P(PointsStoreContractTest, ACreditTheDatabaseRefusesFailsWithoutTheOthersOfItsGroup) {
    const char* refuse =
        GetParam() == Backend::Sqlite
            ? "CREATE TRIGGER refuse BEFORE INSERT ON achievements WHEN NEW.achievement_id = 666 "
              "BEGIN SELECT RAISE(ABORT, 'refused'); END;"
            : "CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE "
              "EXCEPTION 'refused'; END $$; CREATE TRIGGER refuse BEFORE INSERT ON achievements "
              "FOR EACH ROW WHEN (NEW.achievement_id = 666) EXECUTE FUNCTION refuse();";
    // The trigger is installed from outside the store, which therefore learns of the refusal when
    // it writes, not from any limit or lookup of its own.
    ASSERT_EQ(Sql(refuse), "");
    constexpr int kPlayers = 10, kRounds = 3;
    std::vector<BurstCredit> credits;
    for (int p = 0; p < kPlayers; ++p) {
        credits.push_back({"digest-" + std::to_string(p), {1000, 0, 0}});
        NewClient(*store, credits.back().key);
    }
    // Belongs to player 0, who also has an ordinary credit in the same burst. The refusal must not
    // take down even a credit for the same client.
    credits.push_back({"digest-0", {666, 0, 0}});
    for (int round = 0; round < kRounds; ++round) {
        std::vector<AddResult> results = CreditAtOnce(*store, credits, kMay3);
        for (int p = 0; p < kPlayers; ++p)
            EXPECT_EQ(results[static_cast<std::size_t>(p)], AddResult::Added) << "round " << round;
        EXPECT_EQ(results.back(), AddResult::Failed) << "round " << round;
    }
    for (int p = 0; p < kPlayers; ++p) {
        auto history = store->HistoryForKey(credits[static_cast<std::size_t>(p)].key);
        ASSERT_TRUE(history.has_value());
        // The rules have no limit, so each of the three rounds adds one entry per player. Player 0
        // has three too, none of them for the refused achievement.
        EXPECT_EQ(history->entries.size(), std::size_t{kRounds}) << "player " << p;
    }
}

// Two servers crediting the same players at the same moment, each thread in an order of its
// own: the clients a group locks are locked in one order everywhere, so no two groups wait for
// each other (no deadlock for the database to break), and each player's limit holds.
TEST_P(PointsStoreContractTest,
       TwoStoresCreditingTheSamePlayersAtOnceNeitherDeadlockNorPassTheLimit) {
    constexpr int kPlayers = 8, kThreadsEach = 8, kPasses = 4, kLimit = 40;
    const AchievementRule daily{1000, kLimit, 0};
    std::unique_ptr<PointsStore> second = Open();
    ASSERT_NE(second, nullptr);
    std::vector<std::string> keys;
    for (int p = 0; p < kPlayers; ++p) {
        keys.push_back("digest-" + std::to_string(p));
        NewClient(*store, keys.back());
    }
    std::atomic<int> failed{0};
    // Sized once and not grown, because atomics can be neither copied nor moved to a larger block.
    std::vector<std::atomic<int>> added(kPlayers);
    std::latch start(2 * kThreadsEach);
    std::vector<std::thread> threads;
    for (int t = 0; t < 2 * kThreadsEach; ++t) {
        PointsStore& through = t % 2 == 0 ? *store : *second;
        // The thread number is copied, as it decides the order of the players and the loop changes
        // it while the threads run.
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            // Each pass starts at another player, every other one backwards.
            for (int i = 0; i < kPasses * kPlayers; ++i) {
                int turn = t + i / kPlayers;
                int step = i % kPlayers;
                // Visits each player once per pass. With turn 0 the order is 0, 1, 2 up to 7; with
                // turn 1 it is 1, 0, 7, 6 down to 2. The turn grows by one with each pass, so a
                // thread changes direction every time, and neighbouring threads go opposite ways,
                // which is the order most likely to make two groups want each other's clients.
                int p = (turn + (turn % 2 == 0 ? step : kPlayers - step)) % kPlayers;
                AddResult result = through.AddAchievementForKey(keys[static_cast<std::size_t>(p)],
                                                                daily, kMay3, kNow);
                // Being refused by the limit is expected here, for 24 of each player's 64 credits;
                // any other refusal counts as a failure.
                failed += result != AddResult::Added && result != AddResult::DailyLimit;
                added[static_cast<std::size_t>(p)] += result == AddResult::Added;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failed, 0);
    for (int p = 0; p < kPlayers; ++p) {
        // 2 * kThreadsEach * kPasses = 64 credits for each player, over its limit.
        EXPECT_EQ(added[static_cast<std::size_t>(p)], kLimit) << keys[static_cast<std::size_t>(p)];
        EXPECT_EQ(store->HistoryForKey(keys[static_cast<std::size_t>(p)])->entries.size(),
                  std::size_t{kLimit});
    }
    if (postgres_) {
        // A deadlock broken by the database fails a group, whose credits are then tried one by
        // one; the database's count of them shows it. A server's count is reported when its
        // connection ends.
        store.reset();
        second.reset();
        // A count read while a server connection is still open could be 0 merely because that
        // connection has not reported yet, so the connections must be gone first.
        EXPECT_TRUE(BackendsGone());
        EXPECT_EQ(postgres_->Number("SELECT deadlocks FROM pg_stat_database WHERE datname = "
                                    "current_database()"),
                  0);
    }
}

TEST_P(PointsStoreContractTest, ATokenUsedThroughTwoStoresAtOnceLinksOnce) {
    std::unique_ptr<PointsStore> second = Open();
    ASSERT_NE(second, nullptr);
    std::int64_t account = NewAccount("one@example.com");
    std::int64_t client = NewClient(*store, "digest-1");
    // The client stays linked to the same account from the first round on. A new token still
    // answers Linked in later rounds, so each round is a full race again.
    for (int round = 0; round < 10; ++round) {
        std::string token = "token-" + std::to_string(round);
        ASSERT_TRUE(store->CreateSignIn(token, client, kNow + 300));
        SignInResult results[2];
        // Two arrivals: the second thread and the test's own, which goes through the first store.
        std::latch start(2);
        std::thread other([&] {
            start.arrive_and_wait();
            results[1] = second->ConsumeSignIn(token, account, kNow);
        });
        start.arrive_and_wait();
        results[0] = store->ConsumeSignIn(token, account, kNow);
        other.join();
        EXPECT_EQ((results[0] == SignInResult::Linked) + (results[1] == SignInResult::Linked), 1)
            << "round " << round;
        // The loser has to hear that the token was used. A failed call would also leave a single
        // link, and this rules it out.
        EXPECT_TRUE(results[0] == SignInResult::Used || results[1] == SignInResult::Used);
    }
}

// The last argument names each run after its backend, so a test appears as its own name followed
// by /Sqlite or /Postgres. GoogleTest takes letters, digits and underscores in such names and
// needs them to differ.
INSTANTIATE_TEST_SUITE_P(Backends, PointsStoreContractTest,
                         ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const ::testing::TestParamInfo<Backend>& info) {
                             return BackendName(info.param);
                         });

// A file written before the schema kept a version: it opens with its data (its link, made
// before accounts existed, is dropped) and gets the current version.
TEST(SqlitePointsStoreTest, OpensAFileFromBeforeTheSchemaVersion) {
    // The braces close the plain connection before the store opens the file. The file has the
    // clients table alone, so Open has to create the others; the credit added further down would
    // fail without them.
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
    EXPECT_FALSE(client->linked);
    EXPECT_EQ(store.AddAchievement(client->id, {1000, 0, 0}, kMay3, kNow), AddResult::Added);

    // Reads the file through a connection of its own while the store is still open, to see what
    // Open has written there.
    platform::SqlDatabase db;
    ASSERT_EQ(db.Open(dir.File("points.sqlite")), "");
    platform::SqlStatement version = db.Prepare("SELECT version FROM schema_version");
    ASSERT_TRUE(version.Step());
    // The version a fully migrated file carries. It has to be changed here when the schema moves
    // on, and the single row shows that opening does not leave a second version beside it.
    EXPECT_EQ(version.ColumnInt(0), 3);
    EXPECT_FALSE(version.Step()) << "one row";
}

}  // namespace
