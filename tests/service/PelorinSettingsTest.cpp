/*
 * Checks how service settings are read from JSON, laid over a PelorinSettings component, and then
 * reported on and passed to the net client in the first frame. The config tests write small files
 * into a temporary directory and judge Load by its error text, which is non-empty when a file
 * can't be used. The settings tests run an engine of their own and read log messages from captured
 * stderr. The config override path and the language override outlive a single test, so the tests
 * that set them also reset them at the end.
 */
#include "service/PelorinSettings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "ServiceWorld.h"
#include "TestHttpsServer.h"
#include "platform/device/Device.h"
#include "service/ServiceConfig.h"

namespace {

using testing_support::ServiceWorld;
using testing_support::TempDir;

void Write(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

TEST(ServiceConfigTest, NamedKeysOverrideTheSceneAndTheRestStays) {
    TempDir dir;
    // The extra key "unknown" must not make the load fail, so a file may carry keys that this code
    // doesn't read.
    Write(dir.File("service.json"),
          R"({"baseUrl":"https://points.example/client-api","gameSlug":"pin","publicVersion":4,)"
          R"("isTestBed":true,"caBundle":"certs/local.pem","maxAnswerBytes":4096,"unknown":1})");
    ServiceConfig config;
    ASSERT_EQ(ServiceConfig::Load(dir.File("service.json"), config), "");

    platform::Engine engine;
    PelorinSettings* settings =
        engine.CreateObject("PelorinSettings")->AddComponent<PelorinSettings>();
    // The file has no key for the scene name, so this value must survive ApplyConfig. That is why
    // the config fields have to record whether a key was present.
    settings->startGameSceneName = "Logo";
    settings->ApplyConfig(config);
    EXPECT_EQ(settings->baseUrl, "https://points.example/client-api");
    EXPECT_EQ(settings->gameSlug, "pin");
    EXPECT_EQ(settings->publicVersion, 4);
    EXPECT_TRUE(settings->isTestBed);
    // A relative bundle path is resolved against the directory of the config file, not the working
    // directory.
    EXPECT_EQ(settings->caBundle, dir.File("certs/local.pem"));
    EXPECT_EQ(settings->maxAnswerBytes, 4096);
    EXPECT_EQ(settings->startGameSceneName, "Logo");
    // The file turned isTestBed on, so the market address comes from the test field instead of
    // marketAchievementUrl.
    EXPECT_EQ(settings->GetPelorinMarketUrl(), settings->testMarketAchievementUrl);
}

TEST(ServiceConfigTest, UnusableFilesAreReported) {
    TempDir dir;
    // In order, the files hold cut-off JSON, a string where a number belongs, an array at the top
    // level, and an answer limit of zero. The last name in the loop below, missing.json, is never
    // written.
    Write(dir.File("broken.json"), R"({"baseUrl":)");
    Write(dir.File("wrong.json"), R"({"publicVersion":"four"})");
    Write(dir.File("array.json"), "[]");
    Write(dir.File("no-answers.json"), R"({"maxAnswerBytes":0})");
    for (const char* name :
         {"broken.json", "wrong.json", "array.json", "no-answers.json", "missing.json"}) {
        ServiceConfig config;
        EXPECT_NE(ServiceConfig::Load(dir.File(name), config), "") << name;
    }
}

TEST(ServiceConfigTest, TheAssetsFileAndTheOverrideFile) {
    ServiceConfig::SetOverridePath("");
    const ServiceConfig& assets = ServiceConfig::Current();
    ASSERT_TRUE(assets.baseUrl.has_value()) << "assets/config/service.json sets the base URL";
    // Searching backwards from position 0 can match only at the very start, so the result is 0
    // exactly when the URL begins with the prefix.
    EXPECT_EQ(assets.baseUrl->rfind("https://", 0), 0u);
    ASSERT_TRUE(assets.gameSlug.has_value());
    EXPECT_FALSE(assets.gameSlug->empty());

    TempDir dir;
    Write(dir.File("mine.json"), R"({"gameSlug":"other"})");
    ServiceConfig::SetOverridePath(dir.File("mine.json"));
    EXPECT_EQ(ServiceConfig::Current().gameSlug, "other");
    // The override file replaces the assets file as a whole. It names no base URL, so none is set,
    // although the assets file has one.
    EXPECT_FALSE(ServiceConfig::Current().baseUrl.has_value());
    ServiceConfig::SetOverridePath("");
}

TEST(PelorinSettingsTest, StartReportsEmptySettingsInOrderAndConfiguresTheClient) {
    platform::Engine engine;
    PelorinNetClient* client =
        engine.CreateObject("PelorinNetClient")->AddComponent<PelorinNetClient>();
    platform::GameObject* object = engine.CreateObject("PelorinSettings");
    object->SetActive(false);
    PelorinSettings* settings = object->AddComponent<PelorinSettings>();
    object->SetActive(true);
    // The fields are filled after activation and before the first frame, in which the checks are
    // logged. gameNameJp is left alone and is expected in the log too.
    settings->gameNameEn = "Pinball";
    settings->urlIOSPrivacyPolicy = "";
    settings->gameSlug = "";
    settings->startGameSceneName = "";
    settings->baseUrl = "https://points.example/client-api";

    ::testing::internal::CaptureStderr();
    engine.Frame(1.0f / 60.0f);
    std::string log = ::testing::internal::GetCapturedStderr();
    size_t jp = log.find("Settings::gameNameJp is empty");
    size_t privacy = log.find("Settings::urlIOSPrivacyPolicy is empty");
    size_t slug = log.find("Settings::gameSlug is empty");
    size_t scene = log.find("Settings::startGameSceneName is empty");
    // A missing message gives npos, the largest size_t, so a missing earlier message fails its
    // comparison. A missing last one would pass as the largest, hence the separate npos check on
    // scene.
    EXPECT_LT(jp, privacy);
    EXPECT_LT(privacy, slug);
    EXPECT_LT(slug, scene);
    EXPECT_NE(scene, std::string::npos) << log;
    EXPECT_EQ(log.find("Settings::gameNameEn is empty"), std::string::npos);
    EXPECT_EQ(log.find("Settings::baseUrl is empty"), std::string::npos);
    EXPECT_EQ(client->baseUrl, "https://points.example/client-api");
    // An empty slug is reported but still handed to the client; the check doesn't stop the
    // configuration.
    EXPECT_EQ(client->gameSlug, "");
}

TEST(PelorinSettingsTest, RunTimeFactsAndLookups) {
    {
        // The inner scope ends this engine before the next one is created, so the lookup below
        // can't meet it. Without a settings object, Current logs a message and returns null.
        platform::Engine empty;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(PelorinSettings::Current(), nullptr);
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("Nothing"), std::string::npos);
    }
    platform::Engine engine;
    PelorinSettings* settings =
        engine.CreateObject("PelorinSettings")->AddComponent<PelorinSettings>();
    EXPECT_EQ(PelorinSettings::Current(), settings);
    settings->gameNameEn = "Pinball";
    settings->gameNameJp = "\xE3\x83\x94\xE3\x83\xB3\xE3\x83\x9C\xE3\x83\xBC\xE3\x83\xAB";
    platform::Device::SetLanguageOverride(platform::SystemLanguage::Japanese);
    EXPECT_EQ(settings->GetGameName(), settings->gameNameJp);
    platform::Device::SetLanguageOverride(platform::SystemLanguage::English);
    EXPECT_EQ(settings->GetGameName(), "Pinball");
    platform::Device::SetLanguageOverride(std::nullopt);

    EXPECT_FALSE(settings->IsSkipPelorinMarket());
    EXPECT_FALSE(settings->IsConnectedMarket());
    ::testing::internal::CaptureStderr();
    settings->SkipPelorinMarket(true);
    settings->SetUserID("0123456789abcdef0123456789abcdef");
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(settings->IsSkipPelorinMarket());
    EXPECT_EQ(settings->GetUserID(), "0123456789abcdef0123456789abcdef");
    EXPECT_NE(log.find("Skip PelorinMarket: True"), std::string::npos) << log;
    EXPECT_NE(log.find("SetUserID: 0123****"), std::string::npos) << log;
    // The log may show the first four characters of the ID and then asterisks. Looking for its
    // first sixteen also catches an ID that was only partly masked.
    EXPECT_EQ(log.find("0123456789abcdef"), std::string::npos) << log;
    settings->isTestBed = false;
    EXPECT_EQ(settings->GetPelorinMarketUrl(), settings->marketAchievementUrl);
}

}  // namespace
