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

extern char** environ;

namespace {

using platform::HttpClient;
using platform::HttpRequest;
using platform::HttpResponse;

constexpr int kDailyLimit = 20;

// The real executable on the test database, given through the environment as in production;
// its own data folder (certificate, settings) under `dataDir`.
class PointsdOnDatabase {
public:
    PointsdOnDatabase(const std::string& dataDir, const std::string& database) {
        std::filesystem::create_directories(dataDir);
        std::ofstream(dataDir + "/pointsd.json")
            << nlohmann::json{{"achievements", {{{"id", 1000}, {"daily_limit", kDailyLimit}}}}};
        // Built before the fork: the child only calls exec.
        std::string variable = "POINTSD_DATABASE=" + database;
        std::vector<char*> environment{variable.data()};
        for (char** entry = environ; *entry; ++entry)
            environment.push_back(*entry);
        environment.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execle(POINTSD_PATH, POINTSD_PATH, "--port", "0", "--data-dir", dataDir.c_str(),
                   static_cast<char*>(nullptr), environment.data());
            _exit(127);
        }
        close(out[1]);
        output_ = fdopen(out[0], "r");
        ReadStartUp();
    }
    ~PointsdOnDatabase() {
        Kill();
        if (output_)
            fclose(output_);
    }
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

// Two servers on one database; one dies by SIGKILL in the middle of a burst of credits.
TEST(PointsdKillTest, AServerKilledDuringABurstLosesNoAnsweredCreditAndBreaksNoLimit) {
    testing_support::TestPostgres postgres;
    if (!postgres.Unavailable().empty())
        GTEST_SKIP() << postgres.Unavailable();
    testing_support::TempDir dir;
    PointsdOnDatabase doomed(dir.File("a"), postgres.Conninfo());
    PointsdOnDatabase survivor(dir.File("b"), postgres.Conninfo());
    ASSERT_FALSE(doomed.Cert().empty() || survivor.Cert().empty()) << "a server did not start";
    HttpClient clients[2];
    clients[0].SetCaBundle(doomed.Cert());
    clients[1].SetCaBundle(survivor.Cert());
    const PointsdOnDatabase* servers[2] = {&doomed, &survivor};

    std::optional<HttpResponse> issued;
    clients[1].Send({HttpRequest::Method::Post, survivor.Api("getId"), {}, ""},
                    [&](const HttpResponse& r) { issued = r; });
    ASSERT_TRUE(testing_support::PollUntil(clients[1], [&] { return issued.has_value(); }));
    std::string key = nlohmann::json::parse(issued->body).at("client_api_key");

    constexpr int kRequests = 60;
    int answered = 0, accepted = 0;
    for (int i = 0; i < kRequests; ++i) {
        clients[i % 2].Send({HttpRequest::Method::Post,
                             servers[i % 2]->Api("addAchievement"),
                             {{"Authorization", "Token " + key}},
                             R"({"achievement_master_id":1000})"},
                            [&](const HttpResponse& r) {
                                ++answered;
                                accepted += r.status == 200;
                            });
    }
    auto pollBoth = [&](int until) {
        return testing_support::PollUntil(clients[0], [&] {
            clients[1].Poll();
            return answered >= until;
        });
    };
    ASSERT_TRUE(pollBoth(5));
    doomed.Kill();
    ASSERT_TRUE(pollBoth(kRequests));

    std::optional<std::int64_t> stored = postgres.Number("SELECT COUNT(*) FROM achievements");
    ASSERT_TRUE(stored.has_value());
    EXPECT_LE(*stored, kDailyLimit);
    EXPECT_GE(*stored, accepted) << "every credit answered 200 is stored";

    std::optional<HttpResponse> history;
    clients[1].Send({HttpRequest::Method::Get,
                     survivor.Api("getAchievements"),
                     {{"Authorization", "Token " + key}},
                     ""},
                    [&](const HttpResponse& r) { history = r; });
    ASSERT_TRUE(testing_support::PollUntil(clients[1], [&] { return history.has_value(); }));
    EXPECT_EQ(nlohmann::json::parse(history->body).size(), static_cast<std::size_t>(*stored));
}

}  // namespace
