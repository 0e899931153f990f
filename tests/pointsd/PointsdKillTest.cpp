/*
 * Kills real server processes with SIGKILL during a burst of credits and checks that what was
 * answered 200 is still stored. A process is started on its own data folder, a client queues 60
 * credits, and the kill comes after the first few answers. The signal cannot be caught, so no
 * shutdown code can write anything late. The comparison is a range: a credit may be stored
 * although its answer was lost, so the stored number lies between the accepted credits and the
 * daily limit.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>

#include "TestHttpsServer.h"
#include "TestPostgres.h"
#include "platform/net/HttpClient.h"

// POSIX leaves it to the program to declare this; the constructor copies the inherited variables
// from it for the child.
extern char** environ;

namespace {

using platform::HttpClient;
using platform::HttpRequest;
using platform::HttpResponse;

// Written into the settings of the servers and checked at the end; it is below the 60 requests of
// a burst, so the limit is really reached.
constexpr int kDailyLimit = 20;

// The real executable on the test database, given through the environment as in production;
// its own data folder (certificate, settings) under `dataDir`.
class PointsdOnDatabase {
public:
    // Returns when the server has printed its address or its output has ended. After a failed
    // start Cert() may be empty, which the tests check before they go on.
    PointsdOnDatabase(const std::string& dataDir, const std::string& database) {
        std::filesystem::create_directories(dataDir);
        // The temporary stream closes at the end of the statement, so the settings are complete on
        // disk before the server reads them.
        std::ofstream(dataDir + "/pointsd.json")
            << nlohmann::json{{"achievements", {{{"id", 1000}, {"daily_limit", kDailyLimit}}}}};
        // Built before the fork: the child only calls exec.
        std::string variable = "POINTSD_DATABASE=" + database;
        // Placed first, ahead of an inherited variable of the same name, so a lookup from the
        // front finds this one. The vector holds pointers into `variable`, which must stay alive
        // until the exec.
        std::vector<char*> environment{variable.data()};
        for (char** entry = environ; *entry; ++entry)
            environment.push_back(*entry);
        environment.push_back(nullptr);
        int out[2];
        // On failure pid_ stays -1 and output_ null, so Kill and the destructor have nothing to
        // do.
        if (pipe(out) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            // Port 0 lets the system pick a free port, so two servers can run side by side;
            // ReadStartUp learns which one it was.
            execle(POINTSD_PATH, POINTSD_PATH, "--port", "0", "--data-dir", dataDir.c_str(),
                   static_cast<char*>(nullptr), environment.data());
            // Reached when exec fails. _exit skips the exit handlers and stdio buffers copied from
            // the test process, which exit would run and flush a second time.
            _exit(127);
        }
        // While the parent held the write end, reading would never reach the end of the output,
        // and a server that died at start would hang the test.
        close(out[1]);
        output_ = fdopen(out[0], "r");
        ReadStartUp();
    }
    ~PointsdOnDatabase() {
        Kill();
        if (output_)
            fclose(output_);
    }
    // Returns once the process is reaped, so it no longer runs when the tests go on. Resetting
    // pid_ makes a second call, such as the destructor's, do nothing. The guard also matters after
    // a failed fork: kill with -1 would signal every process the user may signal.
    void Kill() {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    const std::string& Cert() const { return cert_; }
    std::string Api(const std::string& endpoint) const {
        return base_ + "/client-api/pinball/" + endpoint + "/";
    }

private:
    void ReadStartUp() {
        char line[1024];
        std::cmatch match;
        while (output_ && base_.empty() && fgets(line, sizeof(line), output_)) {
            if (std::regex_search(line, match, std::regex("certificate (\\S+)")))
                cert_ = match[1];
            if (std::regex_search(line, match, std::regex("serving (https://[0-9.]+:\\d+)/")))
                base_ = match[1];
        }
    }

    pid_t pid_ = -1;
    FILE* output_ = nullptr;
    std::string cert_;
    std::string base_;
};

// One request, waited for.
HttpResponse Exchange(HttpClient& client, HttpRequest request) {
    std::optional<HttpResponse> answer;
    client.Send(std::move(request), [&](const HttpResponse& r) { answer = r; });
    EXPECT_TRUE(testing_support::PollUntil(client, [&] { return answer.has_value(); }));
    // When the wait runs out, the caller gets status 0 and an empty body, which the helpers below
    // turn into an empty key or a size of 0.
    return answer.value_or(HttpResponse{"no answer", 0, ""});
}

std::string NewKey(HttpClient& client, const PointsdOnDatabase& server) {
    HttpResponse issued =
        Exchange(client, {HttpRequest::Method::Post, server.Api("getId"), {}, ""});
    auto answer = nlohmann::json::parse(issued.body, nullptr, false);
    return answer.is_object() ? answer.value("client_api_key", "") : "";
}

std::size_t HistorySize(HttpClient& client, const PointsdOnDatabase& server,
                        const std::string& key) {
    HttpResponse history = Exchange(client, {HttpRequest::Method::Get,
                                             server.Api("getAchievements"),
                                             {{"Authorization", "Token " + key}},
                                             ""});
    auto entries = nlohmann::json::parse(history.body, nullptr, false);
    // Anything but a list counts as 0, so a failed read cannot pass for a kept history once a
    // credit was accepted.
    return entries.is_array() ? entries.size() : 0;
}

HttpRequest Credit(const PointsdOnDatabase& server, const std::string& key) {
    return {HttpRequest::Method::Post,
            server.Api("addAchievement"),
            {{"Authorization", "Token " + key}},
            R"({"achievement_master_id":1000})"};
}

// Two servers on one database; one dies by SIGKILL in the middle of a burst of credits.
TEST(PointsdKillTest, AServerKilledDuringABurstLosesNoAnsweredCreditAndBreaksNoLimit) {
    testing_support::TestPostgres postgres;
    if (!postgres.Unavailable().empty())
        GTEST_SKIP() << postgres.Unavailable();
    // Declared before the servers, so the folder object outlives the processes that use it.
    testing_support::TempDir dir;
    PointsdOnDatabase doomed(dir.File("a"), postgres.Conninfo());
    PointsdOnDatabase survivor(dir.File("b"), postgres.Conninfo());
    ASSERT_FALSE(doomed.Cert().empty() || survivor.Cert().empty()) << "a server did not start";
    HttpClient clients[2];
    clients[0].SetCaBundle(doomed.Cert());
    clients[1].SetCaBundle(survivor.Cert());
    const PointsdOnDatabase* servers[2] = {&doomed, &survivor};

    // Issued by the survivor and used on both servers, which works because the key is in the
    // shared database.
    std::string key = NewKey(clients[1], survivor);
    ASSERT_FALSE(key.empty());

    // 30 requests for each server, so either one alone could exceed the limit of 20.
    constexpr int kRequests = 60;
    int answered = 0, accepted = 0;
    for (int i = 0; i < kRequests; ++i) {
        // A request cut off by the kill must end in a callback too, with a status other than 200;
        // the wait for all 60 relies on it.
        clients[i % 2].Send(Credit(*servers[i % 2], key), [&](const HttpResponse& r) {
            ++answered;
            accepted += r.status == 200;
        });
    }
    // PollUntil drives the first client and the condition the second, so both bursts move on
    // together.
    auto pollBoth = [&](int until) {
        return testing_support::PollUntil(clients[0], [&] {
            clients[1].Poll();
            return answered >= until;
        });
    };
    // After 5 answers up to 55 requests are still open, so the kill falls inside the burst.
    ASSERT_TRUE(pollBoth(5));
    doomed.Kill();
    ASSERT_TRUE(pollBoth(kRequests));

    // Counted after all 60 requests have ended, straight from the table, so the number does not
    // depend on what a server reports; the survivor's history is compared with it below.
    std::optional<std::int64_t> stored = postgres.Number("SELECT COUNT(*) FROM achievements");
    ASSERT_TRUE(stored.has_value());
    EXPECT_LE(*stored, kDailyLimit);
    // With 20 stored and 17 answered 200, for example, three credits were committed but their
    // answers never arrived. That is allowed; 17 stored and 18 answered is not.
    EXPECT_GE(*stored, accepted) << "every credit answered 200 is stored";
    EXPECT_EQ(HistorySize(clients[1], survivor, key), static_cast<std::size_t>(*stored));
}

// The credits of one SQLite server share their commits; each is answered only once its commit
// is on the disk, so a server killed mid-burst and started again has every credit it answered.
TEST(PointsdKillTest, ASqliteServerKilledDuringABurstKeepsEveryAnsweredCredit) {
    testing_support::TempDir dir;
    // Optional, so that the first server can be destroyed before the second starts on the same
    // folder. It is built in place because a temporary copied into it would kill the process from
    // its own destructor.
    std::optional<PointsdOnDatabase> doomed(std::in_place, dir.File("data"), "");
    ASSERT_FALSE(doomed->Cert().empty()) << "the server did not start";
    HttpClient client;
    client.SetCaBundle(doomed->Cert());
    std::string key = NewKey(client, *doomed);
    ASSERT_FALSE(key.empty());

    constexpr int kRequests = 60;
    int answered = 0, accepted = 0;
    for (int i = 0; i < kRequests; ++i) {
        client.Send(Credit(*doomed, key), [&](const HttpResponse& r) {
            ++answered;
            accepted += r.status == 200;
        });
    }
    ASSERT_TRUE(testing_support::PollUntil(client, [&] { return answered >= 5; }));
    doomed->Kill();
    // Waits for the cut-off requests as well, so `accepted` is final before it is compared.
    ASSERT_TRUE(testing_support::PollUntil(client, [&] { return answered == kRequests; }));
    doomed.reset();

    PointsdOnDatabase restarted(dir.File("data"), "");
    ASSERT_FALSE(restarted.Cert().empty()) << "the server did not start again";
    // The client still has the CA bundle of the first start, so the restarted server must present
    // a certificate that this bundle accepts; otherwise the size comes back as 0.
    std::size_t stored = HistorySize(client, restarted, key);
    EXPECT_GE(stored, static_cast<std::size_t>(accepted)) << "every credit answered 200 is kept";
    EXPECT_LE(stored, static_cast<std::size_t>(kDailyLimit));
}

}  // namespace
