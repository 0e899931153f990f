/*
 * Checks the analytics SDK's two jobs: the dependency check that completes on a thread of its own,
 * and the event log, written as one JSON object per line. Each test works in a private data
 * folder, which the fixture sets as the data path before the SDK is created and removes after it
 * is gone. The thread tests pass results through atomics, while the event tests read the finished
 * file back.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/ads/AnalyticsSdk.h"
#include "platform/core/Paths.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A data folder of its own for each test, removed afterwards.
class AnalyticsSdkTest : public ::testing::Test {
protected:
    // The process id and the test name make the folder unique, so test processes running side by
    // side do not share an events file. The old data path is saved in the initialiser list, before
    // the body replaces it.
    AnalyticsSdkTest()
        : folder_(fs::temp_directory_path() /
                  ("analytics-sdk-test-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name())),
          oldData_(Paths::Data()) {
        fs::create_directories(folder_);
        Paths::SetData(folder_.string());
    }
    // Each SDK is a local of its test and is destroyed before the fixture, so nothing writes to
    // the folder any more when it is deleted.
    ~AnalyticsSdkTest() override {
        Paths::SetData(oldData_);
        fs::remove_all(folder_);
    }
    // A broken line makes the parser throw, which fails the test; a file that cannot be opened
    // gives an empty list.
    static std::vector<nlohmann::json> Lines(const std::string& path) {
        std::vector<nlohmann::json> lines;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);)
            lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
    // Polls for at most 500 x 5 ms, about 2.5 s plus scheduling delays, so a completion that fails
    // to arrive ends in a failed assertion and not in a hang.
    static bool WaitFor(const std::atomic<bool>& flag) {
        for (int i = 0; i < 500 && !flag; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return flag;
    }

private:
    fs::path folder_;
    std::string oldData_;
};

TEST_F(AnalyticsSdkTest, DependencyCheckCompletesOnAnotherThreadWithTheConfiguredStatus) {
    AnalyticsSettings settings;
    settings.checkDelaySeconds = 0.05f;
    settings.dependencyStatus = DependencyStatus::UnavailableUpdateRequired;
    AnalyticsSdk sdk(settings);
    std::atomic<bool> done{false};
    // Starts with a value other than the configured one, so the expected status can only come from
    // the completion.
    std::atomic<DependencyStatus> status{DependencyStatus::Available};
    std::thread::id where;
    sdk.CheckAndFixDependenciesAsync([&](DependencyStatus s) {
        where = std::this_thread::get_id();
        status = s;
        // Must stay the last write: `where` is a plain variable, and the test may read it only
        // because it has seen this atomic flag set first.
        done = true;
    });
    EXPECT_FALSE(done) << "the check must not complete inside the call";
    ASSERT_TRUE(WaitFor(done));
    EXPECT_EQ(status, DependencyStatus::UnavailableUpdateRequired);
    EXPECT_NE(where, std::this_thread::get_id());
}

TEST_F(AnalyticsSdkTest, DestroyingTheSdkFinishesAWaitingCheckAtOnce) {
    AnalyticsSettings settings;
    // Far longer than the 5 s allowed below, so the test passes only if destruction cuts the wait
    // short instead of sitting it out.
    settings.checkDelaySeconds = 30.0f;
    settings.dependencyStatus = DependencyStatus::UnavailableMissing;
    std::atomic<bool> called{false};
    std::atomic<DependencyStatus> status{DependencyStatus::Available};
    const auto start = std::chrono::steady_clock::now();
    {
        // The inner scope destroys the SDK while `called` and `status` still exist; the completion
        // writes to both during that destruction.
        AnalyticsSdk sdk(settings);
        sdk.CheckAndFixDependenciesAsync([&](DependencyStatus s) {
            status = s;
            called = true;
        });
    }
    EXPECT_TRUE(called) << "the completion runs before the SDK is gone";
    EXPECT_EQ(status, DependencyStatus::UnavailableMissing);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(AnalyticsSdkTest, EventsAreAppendedAsJsonLinesWithParametersInOrder) {
    AnalyticsSdk sdk;
    sdk.LogEvent(AnalyticsSdk::kEventAppOpen);
    sdk.LogEvent("tap", "value", "left");
    sdk.LogEvent(AnalyticsSdk::kEventLevelEnd, {{AnalyticsSdk::kParameterSuccess, int64_t{1}},
                                                {AnalyticsSdk::kParameterLevelName, "Ingame"}});
    const std::vector<nlohmann::json> lines = Lines(sdk.EventsPath());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "app_open");
    EXPECT_TRUE(lines[0]["parameters"].empty());
    EXPECT_EQ(lines[1]["parameters"], nlohmann::json({{"value", "left"}}));
    EXPECT_EQ(lines[2]["event"], "level_end");
    EXPECT_EQ(lines[2]["parameters"]["success"], 1);
    // Parameter order is kept in the file.
    std::ifstream in(sdk.EventsPath());
    // The order is checked in the raw text because nlohmann::json sorts object keys when it
    // parses. Sorted keys would put "level_name" before "success", so finding "success" first
    // shows that the file keeps the caller's order. After the loop, `line` holds the third event.
    std::string line;
    for (int i = 0; i < 3; ++i)
        std::getline(in, line);
    EXPECT_LT(line.find("success"), line.find("level_name"));
}

TEST_F(AnalyticsSdkTest, EventsFromManyThreadsStayWholeLines) {
    AnalyticsSdk sdk;
    {
        // The jthreads join when this scope ends, so all 4 x 50 = 200 events are logged before the
        // file is read. Interleaved writes would show up as a parse error or a wrong count.
        std::vector<std::jthread> writers;
        for (int t = 0; t < 4; ++t) {
            // `t` is captured by value because the loop changes it while earlier threads are still
            // running.
            writers.emplace_back([&sdk, t] {
                for (int i = 0; i < 50; ++i)
                    sdk.LogEvent("e", "thread", std::to_string(t));
            });
        }
    }
    EXPECT_EQ(Lines(sdk.EventsPath()).size(), 200u);
}

}  // namespace
}  // namespace platform
