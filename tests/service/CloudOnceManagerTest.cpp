/*
 * Checks how the account id is kept in the cloud store, first through CloudOnceManager and then on
 * CloudSave itself. Answers come through callbacks while the engine runs frames, so a step starts
 * an operation, runs frames and then looks at what the callback left behind. The data folder is a
 * process-wide setting, so the tests that build a CloudSave point it at a temporary folder and put
 * the old value back at the end.
 */
#include "service/CloudOnceManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "TestHttpsServer.h"
#include "platform/cloud/CloudSave.h"
#include "platform/core/Engine.h"
#include "platform/core/Paths.h"
#include "service/PelorinSettings.h"

namespace {

class CloudOnceManagerTest : public ::testing::Test {
protected:
    CloudOnceManagerTest() {
        // Read before SetData overwrites it, since the destructor needs the old folder to undo the
        // change.
        previousData = platform::Paths::Data();
        platform::Paths::SetData(data.Path());
        cloud = std::make_unique<platform::CloudSave>(platform::CloudSaveSettings{});
        engine = std::make_unique<platform::Engine>();
        engine->AddSystem(cloud.get());
        settings = engine->CreateObject("PelorinSettings")->AddComponent<PelorinSettings>();
        manager = CloudOnceManager::Instance();
    }
    ~CloudOnceManagerTest() override {
        // The engine was handed a raw pointer to cloud, so it goes first, while cloud still exists
        // and the temporary folder is still the data folder.
        engine.reset();
        platform::Paths::SetData(previousData);
    }
    void Frames(int n = 3) {
        for (int i = 0; i < n; ++i)
            engine->Frame(1.0f / 60.0f);
    }
    bool Init() {
        bool ready = false;
        manager->Init([&] { ready = true; });
        Frames();
        return ready;
    }
    std::string Load() {
        // "pending" tells a callback that never came from one that answered with an empty id.
        std::string id = "pending";
        manager->LoadUser([&](const std::string& loaded) { id = loaded; });
        Frames();
        return id;
    }
    int Save(const std::string& id) {
        // Three results are possible: -1 when no answer came within the frames, 0 for a refused
        // save and 1 for a stored one.
        int saved = -1;
        manager->SaveUser(id, [&](bool ok) { saved = ok; });
        Frames();
        return saved;
    }

    testing_support::TempDir data;
    std::string previousData;
    std::unique_ptr<platform::CloudSave> cloud;
    std::unique_ptr<platform::Engine> engine;
    PelorinSettings* settings = nullptr;
    CloudOnceManager* manager = nullptr;
};

TEST_F(CloudOnceManagerTest, LoadAndSaveBeforeInitFail) {
    // Both callbacks must still be called before Init; silence would show as "pending" and -1.
    EXPECT_EQ(Load(), "");
    EXPECT_EQ(Save("abc"), 0);
}

TEST_F(CloudOnceManagerTest, InitReportsReadyOnceAndTheSignIn) {
    EXPECT_TRUE(Init());
    EXPECT_TRUE(manager->initialize);
    EXPECT_TRUE(manager->IsSignIn());
    EXPECT_FALSE(Init()) << "a second Init does not call back";
}

TEST_F(CloudOnceManagerTest, RefusedSignInFailsLoadAndSave) {
    cloud->settings().signIn = false;
    // Readiness and sign-in are separate: Init calls back although the sign-in was refused, and
    // only IsSignIn tells the difference.
    EXPECT_TRUE(Init());
    EXPECT_FALSE(manager->IsSignIn());
    EXPECT_EQ(Save("abc"), 0);
    EXPECT_EQ(Load(), "");
}

TEST_F(CloudOnceManagerTest, SavedIdLoadsBackAndZeroMeansNone) {
    ASSERT_TRUE(Init());
    EXPECT_EQ(Load(), "") << "nothing stored yet";
    EXPECT_EQ(Save("key-1234"), 1);
    EXPECT_EQ(Load(), "key-1234");
    // Storing "0" succeeds like any other id, but it reads back as no id at all.
    EXPECT_EQ(Save("0"), 1);
    EXPECT_EQ(Load(), "");
}

TEST_F(CloudOnceManagerTest, TestBedUsesItsOwnSlot) {
    ASSERT_TRUE(Init());
    settings->isTestBed = true;
    ASSERT_EQ(Save("test-key"), 1);
    EXPECT_EQ(cloud->GetString("test_UserID"), "test-key");
    EXPECT_EQ(cloud->GetString("release_UserID"), "");
    settings->isTestBed = false;
    // The key went to the test_ slot, so with the flag off Load looks in the release_ slot and
    // finds nothing.
    EXPECT_EQ(Load(), "");
}

TEST_F(CloudOnceManagerTest, FailuresAnswerEmptyAndFalse) {
    ASSERT_TRUE(Init());
    ASSERT_EQ(Save("key-1234"), 1);
    cloud->settings().failLoad = true;
    // The earlier save worked, so the empty answer comes from the failed load and not from an
    // empty store.
    EXPECT_EQ(Load(), "");
    cloud->settings().failSave = true;
    EXPECT_EQ(Save("key-5678"), 0);
}

TEST(CloudSaveTest, LatestValueWinsBetweenTwoDevices) {
    testing_support::TempDir data;
    const std::string previous = platform::Paths::Data();
    platform::Paths::SetData(data.Path());
    {
        // The inner block ends the engine and both devices before the data folder is switched
        // back.
        platform::CloudSave first{platform::CloudSaveSettings{}};
        platform::CloudSave second{platform::CloudSaveSettings{}};
        platform::Engine engine;
        engine.AddSystem(&first);
        engine.AddSystem(&second);
        for (auto* device : {&first, &second})
            device->Initialize(true, true, false);
        first.SetString("release_UserID", "old");
        // Keeps the two SetString calls apart in time, so that "new" is clearly the later value.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        second.SetString("release_UserID", "new");
        second.Save();  // the later value reaches the cloud first
        engine.Frame(0.1f);
        // The older value is saved last. If the last save won instead of the latest value, first
        // would read back "old".
        first.Save();
        first.Load();
        engine.Frame(0.1f);
        EXPECT_EQ(first.GetString("release_UserID"), "new");
        second.Load();
        engine.Frame(0.1f);
        EXPECT_EQ(second.GetString("release_UserID"), "new");
    }
    platform::Paths::SetData(previous);
}

// The store holds the account key: owner-only, as is the data folder, even when both were
// made earlier with wider modes.
TEST(CloudSaveTest, TheStoreAndTheDataFolderAreOwnerOnly) {
    namespace fs = std::filesystem;
    testing_support::TempDir data;
    const fs::path folder = fs::path(data.Path()) / "pinball";
    fs::create_directories(folder);
    // Set explicitly because the process umask may have narrowed the mode at creation.
    fs::permissions(folder, fs::perms(0755));
    std::ofstream(folder / "cloud_save.json") << R"({"variables": {}})";
    fs::permissions(folder / "cloud_save.json", fs::perms(0644));
    const auto mode = [](const fs::path& path) {
        return fs::status(path).permissions() & fs::perms::mask;
    };
    const std::string previous = platform::Paths::Data();
    platform::Paths::SetData(folder.string());
    {
        platform::CloudSave cloud{platform::CloudSaveSettings{}};
        platform::Engine engine;
        engine.AddSystem(&cloud);
        cloud.Initialize(true, true, false);
        EXPECT_EQ(mode(folder), fs::perms(0700));
        EXPECT_EQ(mode(folder / "cloud_save.json"), fs::perms(0600));

        fs::remove(folder / "cloud_save.json");
        // A leftover temporary file with mode 0666 must not pass its wide mode or its content on
        // to the store written next.
        std::ofstream(folder / "cloud_save.json.tmp") << "left over";
        fs::permissions(folder / "cloud_save.json.tmp", fs::perms(0666));
        engine.Frame(0.1f);
        cloud.SetString("release_UserID", "0123456789abcdef0123456789abcdef");
        cloud.Save();
        engine.Frame(0.1f);
        EXPECT_EQ(mode(folder / "cloud_save.json"), fs::perms(0600));
        cloud.Load();
        engine.Frame(0.1f);
        EXPECT_EQ(cloud.GetString("release_UserID"), "0123456789abcdef0123456789abcdef");
    }
    platform::Paths::SetData(previous);
}

TEST(CloudSaveSettingsTest, RejectsUnsafeOrUnknownSettings) {
    platform::CloudSaveSettings settings;
    EXPECT_EQ(settings.LoadJson(R"({"signIn": false, "delayFrames": 3})"), "");
    EXPECT_FALSE(settings.signIn);
    EXPECT_EQ(settings.delayFrames, 3);
    // In turn: a store name that leaves the folder, a delay below one frame, an unknown key, and
    // JSON that is not an object.
    for (const char* bad :
         {R"({"storeFile": "../x.json"})", R"({"delayFrames": 0})", R"({"sign": true})", "[1]"}) {
        EXPECT_NE(settings.LoadJson(bad), "") << bad;
    }
    EXPECT_EQ(settings.storeFile, "cloud_save.json") << "a refused file changes nothing";
}

}  // namespace
