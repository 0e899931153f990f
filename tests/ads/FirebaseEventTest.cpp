/*
 * Checks the analytics wrapper by reading back the event records that the desktop SDK writes to
 * disk. The dependency check works on its own thread in real time, so tests wait for a result with
 * RunUntil, and sleep as well where they must show that nothing more is written. Until a check
 * succeeds the wrapper's events are dropped; success writes one app-open record, so a test's own
 * events start at index 1. A second wrapper removes itself and leaves the first as the instance.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "AdsFixture.h"
#include "ads/FirebaseEvent.h"

namespace {

using ads_testing::AdsFixture;
using platform::DependencyStatus;

// The object is inactive while the component is added, because the wrapper acts on autoInit as
// soon as it is created. A duplicate has already destroyed itself when this returns, so a caller
// making a second wrapper should hold the result in a platform::Ref.
FirebaseEvent* MakeWrapper(platform::Engine& engine, bool autoInit) {
    platform::GameObject* object = engine.CreateObject("FirebaseEvent");
    object->SetActive(false);
    FirebaseEvent* wrapper = object->AddComponent<FirebaseEvent>();
    wrapper->autoInit = autoInit;
    object->SetActive(true);  // created now, with its field set as a scene would set it
    return wrapper;
}

TEST(FirebaseEventTest, AutoInitSendsExactlyOneAppOpenAfterTheCheck) {
    AdsFixture f;
    FirebaseEvent* wrapper = MakeWrapper(f.engine, true);
    ASSERT_TRUE(f.RunUntil([&] { return !f.Events().empty(); }));
    EXPECT_TRUE(wrapper->firebaseInitialized());
    // Run steps frames without waiting, so the check's thread needs real time of its own. 100 ms
    // is twice the 50 ms check delay, enough for an unwanted second check to show up.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    f.Run(1.0f);
    const std::vector<nlohmann::json> events = f.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["event"], platform::AnalyticsSdk::kEventAppOpen);
    EXPECT_EQ(wrapper->dependencyStatus(), DependencyStatus::Available);
}

TEST(FirebaseEventTest, ARunThatEndsDuringTheCheckStillWritesItsAppOpen) {
    ads_testing::DataFolder data;
    platform::AnalyticsSettings settings;
    // The check can't finish within the single frame below, so the record that is found must have
    // been written while the run was ending.
    settings.checkDelaySeconds = 30.0f;
    std::string eventsPath;
    {
        // Built by hand instead of with AdsFixture, so that the block's end decides when the SDK
        // goes. Declared before the engine, it is destroyed after it; the data folder lies outside
        // the block, so the file can still be read.
        platform::AnalyticsSdk analytics(settings);
        eventsPath = analytics.EventsPath();
        platform::Engine engine;
        engine.AddSystem(&analytics);
        MakeWrapper(engine, true);
        engine.Frame(ads_testing::kFrame);
    }  // the run ends: the engine goes, then the SDK
    std::ifstream in(eventsPath);
    std::vector<std::string> events;
    for (std::string line; std::getline(in, line);)
        events.push_back(nlohmann::json::parse(line)["event"]);
    EXPECT_EQ(events, std::vector<std::string>{platform::AnalyticsSdk::kEventAppOpen});
}

TEST(FirebaseEventTest, EventsBeforeTheCheckCompletesAreDropped) {
    platform::AdsConfig config = ads_testing::QuickConfig();
    // Longer than the usual 0.05 s, to leave room for the three calls below before the check
    // completes.
    config.analytics.checkDelaySeconds = 0.3f;
    AdsFixture f(config);
    FirebaseEvent* wrapper = MakeWrapper(f.engine, true);
    EXPECT_EQ(wrapper->dependencyStatus(), DependencyStatus::UnavailableOther);
    wrapper->AnalyticsLevelEnd("Ingame", 1);
    wrapper->AnalyticsLevelStart("Ingame");
    wrapper->TrackingEvent("c", "e", "p");
    ASSERT_TRUE(f.RunUntil([&] { return !f.Events().empty(); }));
    const std::vector<nlohmann::json> events = f.Events();
    // Only the app-open record exists: the early calls were discarded, not queued until the check
    // was done.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["event"], "app_open");
}

TEST(FirebaseEventTest, WithoutAutoInitNothingIsChecked) {
    AdsFixture f;
    FirebaseEvent* wrapper = MakeWrapper(f.engine, false);
    // Three times the check delay, so a check started by mistake would have finished.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    f.Run(0.2f);
    EXPECT_FALSE(wrapper->firebaseInitialized());
    EXPECT_TRUE(f.Events().empty());
}

TEST(FirebaseEventTest, StandardAndTrackingEventsCarryTheirParameters) {
    AdsFixture f;
    FirebaseEvent* wrapper = MakeWrapper(f.engine, true);
    // The app-open line is written by the check's thread right after the flag is set.
    ASSERT_TRUE(f.RunUntil([&] { return !f.Events().empty(); }));
    // Only the event name and the third argument reach the file, as event "E" with {"value": "P"}.
    // The category, "two" and the three name and value pairs leave no trace in the record.
    wrapper->TrackingEvent("category", "E", "P", "two", "v1", 1, "v2", 2, "v3", 3);
    wrapper->AnalyticsLevelStart("Minigame");
    wrapper->AnalyticsLevelEnd("Minigame", 1);
    const std::vector<nlohmann::json> events = f.Events();
    // The app-open record plus the three events sent above.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[1]["event"], "E");
    EXPECT_EQ(events[1]["parameters"], nlohmann::json({{"value", "P"}}));
    EXPECT_EQ(events[2]["event"], "level_start");
    EXPECT_EQ(events[2]["parameters"], nlohmann::json({{"level_name", "Minigame"}}));
    EXPECT_EQ(events[3]["event"], "level_end");
    EXPECT_EQ(events[3]["parameters"],
              nlohmann::json({{"level_name", "Minigame"}, {"success", 1}}));
}

TEST(FirebaseEventTest, FailedCheckKeepsTheWrapperSilentForTheRun) {
    platform::AdsConfig config = ads_testing::QuickConfig();
    config.analytics.dependencyStatus = DependencyStatus::UnavailableMissing;
    AdsFixture f(config);
    FirebaseEvent* wrapper = MakeWrapper(f.engine, true);
    // Waits for the status and not for a record, since a failed check writes none. The status
    // starts as UnavailableOther, so this can't hold before the check has ended.
    ASSERT_TRUE(f.RunUntil(
        [&] { return wrapper->dependencyStatus() == DependencyStatus::UnavailableMissing; }));
    wrapper->AnalyticsAppOpen();
    wrapper->TrackingEvent("c", "e", "p");
    f.Run(0.5f);
    EXPECT_FALSE(wrapper->firebaseInitialized());
    EXPECT_TRUE(f.Events().empty());
}

TEST(FirebaseEventTest, EachRepeatedCheckSendsOneMoreAppOpen) {
    AdsFixture f;
    FirebaseEvent* wrapper = MakeWrapper(f.engine, true);
    // The first record is awaited before Init is called again, so the second one can be put down
    // to the repeated check.
    ASSERT_TRUE(f.RunUntil([&] { return f.Events().size() == 1; }));
    wrapper->Init();
    ASSERT_TRUE(f.RunUntil([&] { return f.Events().size() == 2; }));
}

TEST(FirebaseEventTest, SecondWrapperDestroysItselfAndInstanceKeepsTheFirst) {
    AdsFixture f;
    FirebaseEvent* first = MakeWrapper(f.engine, true);
    platform::Ref<FirebaseEvent> second(MakeWrapper(f.engine, true));
    // No frame has run since the second wrapper was made, so it was destroyed during its own
    // creation.
    EXPECT_FALSE(second);
    EXPECT_EQ(FirebaseEvent::Instance(), first);
    ASSERT_TRUE(f.RunUntil([&] { return !f.Events().empty(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    f.Run(0.5f);
    EXPECT_EQ(f.Events().size(), 1u) << "the duplicate started no check of its own";
}

}  // namespace
