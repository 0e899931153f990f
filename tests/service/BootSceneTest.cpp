/*
 * Plays the boot flow headless, from the logos to the game scene, against a points server in the
 * same process and a cloud store kept in a file. The fixture sets process-wide state such as
 * preferences, language and paths, and builds one BootRun at a time. A BootRun steps the engine
 * frame by frame and records the state changes and progress texts, which the tests compare with
 * the expected path. Server and cloud settings have to be chosen before StartRun, because the run
 * is built from them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "RunningPointsd.h"
#include "TestHttpsServer.h"
#include "ads/AdsComponents.h"
#include "app/ComponentCatalog.h"
#include "monsters/RegisterMonsterComponents.h"
#include "platform/cloud/CloudSave.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Paths.h"
#include "platform/core/Screen.h"
#include "platform/device/Device.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpPollSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/webview/WebViewObject.h"
#include "service/CloudOnceManager.h"
#include "service/PelorinNetClient.h"
#include "service/PelorinScene.h"
#include "service/PelorinSettings.h"
#include "service/ServiceConfig.h"
#include "service/WebView.h"
#include "service/ZubekaPointManager.h"

using State = PelorinScene::State;
using Type = PelorinScene::ProgressTextType;
using testing_support::RunningPointsd;
using testing_support::TempDir;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Tests plant this preference before a run to tell a kept balance (120) from a cleared one (0).
constexpr const char* kBalanceKey = "MoneyDatas_ZubekaPoint";
constexpr const char* kBalance120 =
    R"({"MoneyArr":[{"Year":2024,"Month":5,"Day":3,"Type":"ZubekaPoint","Value":120}]})";

// The service settings file of a run: the server to use and the app's public version.
std::string WriteServiceConfig(const TempDir& dir, const std::string& apiBase,
                               const std::string& caFile, int publicVersion) {
    const std::string path = dir.File("service.json");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before its path is handed out.
    std::ofstream(path) << nlohmann::json{
        {"baseUrl", apiBase},
        {"caBundle", caFile},
        {"gameSlug", "pinball"},
        {"publicVersion", publicVersion},
        {"startGameSceneName",
         "Logo"}}.dump();
    return path;
}

// A cloud client of "another device" sharing the store of the runs.
class CloudPeer {
public:
    explicit CloudPeer(const platform::CloudSaveSettings& settings) : cloud_(settings) {
        cloud_.Initialize(true, true, false);
        Settle();
    }
    // Returns only after the save has had its frames, so a run started next finds the value in the
    // shared store.
    void Store(const std::string& key, const std::string& value) {
        cloud_.SetString(key, value);
        cloud_.Save();
        Settle();
    }
    std::string Read(const std::string& key) {
        cloud_.Load();
        Settle();
        return cloud_.GetString(key);
    }

private:
    // No engine drives this client, so it steps its own frames. The fixture sets a delay of 2
    // frames and the 4 here outlast it; a larger delayFrames needs a larger count.
    void Settle() {
        for (int i = 0; i < 4; ++i)
            cloud_.BeginFrame();
    }
    platform::CloudSave cloud_;
};

// A web view that only notes the pages it is asked to load.
class NotingWebView : public platform::WebViewBackend {
public:
    // The list belongs to the test because the backend is handed away as a unique_ptr and is then
    // out of the test's reach. The list must outlive the last LoadURL call.
    explicit NotingWebView(std::vector<std::string>& loads) : loads_(loads) {}
    void SetMargins(int, int, int, int) override {}
    void SetVisibility(bool) override {}
    void LoadURL(const std::string& url) override { loads_.push_back(url); }
    void EvaluateJS(const std::string&) override {}

private:
    std::vector<std::string>& loads_;
};

// One start of the app in the "Boot" scene, headless, with the systems the program adds.
class BootRun {
public:
    explicit BootRun(const platform::CloudSaveSettings& cloudSettings)
        : http_(platform::HttpClient::Instance()), cloud_(cloudSettings) {
        engine.AddSystem(&ui_);
        engine.AddSystem(&http_);
        engine.AddSystem(&cloud_);
        physics_.Install(engine);
        // The event is static and shared by successive runs, so the handler is registered under
        // this run as its owner. Both vectors grow in the same call, so equal indexes describe the
        // same state change.
        PelorinScene::OnChangePelorinSceneState.Add(
            [this](State state) {
                states.push_back(state);
                progress.push_back(ProgressText());
            },
            this);
    }
    // Without this, a state change in a later run would call a handler whose BootRun no longer
    // exists.
    ~BootRun() { PelorinScene::OnChangePelorinSceneState.RemoveOwner(this); }

    // Loads the scene; `prepare` may change the flow before it starts.
    void Load(const std::function<void(PelorinScene&)>& prepare = {}) {
        // A failed ASSERT leaves only Load, so StartRun still returns the run and the test body
        // goes on.
        ASSERT_EQ(engine.LoadSceneNow("Boot"), "");
        scene = PelorinScene::Current();
        ASSERT_TRUE(scene);
        if (prepare)
            prepare(*scene);
    }
    // Runs frames until `done` holds; false after 30 s of wall time or 60 s of game time.
    bool RunUntil(const std::function<bool()>& done) {
        // Two limits apply: the frame count bounds game time (3600 frames at 1/60 s), and the
        // deadline bounds real time when frames are slow. The condition is tested before the first
        // frame, so one that already holds costs no frame.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (int frame = 0; frame < 3600 && !done(); ++frame) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            engine.Frame(kFrame);
            if (!engine.FatalError().empty()) {
                ADD_FAILURE() << engine.FatalError();
                return false;
            }
            // Requests are answered in real time while game time moves a sixtieth of a second per
            // frame. The pause gives the server a chance to reply before the frames run out.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    }
    // The flow has asked for `state` (a scene load follows GoNextScene in the same frame).
    bool RunUntilState(State state) {
        // Looks only at the newest state, so a state entered and left within one frame is missed
        // here. Entered searches the whole history instead.
        return RunUntil([&] { return !states.empty() && states.back() == state; });
    }
    bool RunUntilScene(const std::string& name) {
        return RunUntil([&] { return engine.ActiveSceneName() == name; });
    }
    // Agrees on the first run, as the player would, when the agreement is asked for.
    bool AgreeWhenAsked() {
        // Waits for the first state after the two logos. If that is not PrivacyPolicy, the
        // agreement was given earlier and there is nothing to press, which also counts as success.
        if (!RunUntil([&] {
                return !states.empty() && states.back() != State::BI && states.back() != State::CI;
            }))
            return false;
        if (states.back() == State::PrivacyPolicy)
            Press("/BootCanvas/PrivacyPolicyPanel/Card/Agree");
        return true;
    }
    void Press(const std::string& path) {
        platform::GameObject* object = engine.FindByPath(path);
        ASSERT_NE(object, nullptr) << path;
        // The click goes straight to the component without pointer input, and nothing here checks
        // that the button is visible. Tests that care call Shown first.
        object->GetComponent<platform::Button>()->Click();
    }
    bool Shown(const std::string& path) {
        platform::GameObject* object = engine.FindByPath(path);
        // A missing object and a hidden one both give false, so a negative check does not prove
        // that the path exists.
        return object && object->activeInHierarchy();
    }
    std::string TextAt(const std::string& path) {
        platform::GameObject* label = engine.FindByPath(path);
        // The marker keeps a missing label apart from one whose text is empty.
        return label ? label->GetComponent<platform::Text>()->text : "<no label>";
    }
    std::string ProgressText() { return TextAt("/BootCanvas/ProgressPanel/ProgressText"); }
    std::string PlayOfflineLabel() {
        return TextAt("/BootCanvas/ProgressPanel/PlayOffline/PlayOfflineText");
    }
    bool Entered(State state) const {
        return std::find(states.begin(), states.end(), state) != states.end();
    }

private:
    platform::UiSystem ui_;
    platform::HttpPollSystem http_;
    platform::CloudSave cloud_;
    platform::PhysicsSystem physics_{platform::PhysicsSettings::LoadProject()};

public:
    // Declared after the systems whose addresses it was given, so it is destroyed before them and
    // does not outlive what it points to.
    platform::Engine engine;
    // Gone once the boot scene has been replaced.
    platform::Ref<PelorinScene> scene;
    std::vector<State> states;
    // The progress label at each state change, once the new state has been entered.
    std::vector<std::string> progress;
};

class BootSceneTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterAllComponents();
        RegisterAdsComponents();
        RegisterMonsterComponents();
    }

    void SetUp() override {
        // Starts each test with empty preferences, so an agreement or balance from an earlier test
        // does not change the path taken.
        platform::PlayerPrefs::OpenInMemory();
        platform::Screen::SetSize(540, 960);
        platform::Device::SetLanguageOverride(platform::SystemLanguage::English);
        savedData_ = platform::Paths::Data();
        platform::Paths::SetData(data_.Path());
        // Runs and CloudPeer clients are built from these same settings, which is what makes them
        // share one store.
        cloudSettings.storeFile = "cloud_save.json";
        cloudSettings.delayFrames = 2;
    }
    void TearDown() override {
        // The run goes first, while the paths and overrides it was started with are still in
        // place.
        run.reset();
        platform::WebViewObject::SetBackendFactory({});
        ServiceConfig::SetOverridePath("");
        PelorinScene::SkipAuthForThisRun(false);
        platform::Device::SetLanguageOverride(std::nullopt);
        platform::Paths::SetData(savedData_);
    }

    void UseServer(const RunningPointsd& server, int publicVersion = 1) {
        ServiceConfig::SetOverridePath(
            WriteServiceConfig(data_, server.ApiBase(), server.CaFile(), publicVersion));
    }
    // A closed loopback port: every request fails to connect.
    void UseUnreachableServer() {
        ServiceConfig::SetOverridePath(
            WriteServiceConfig(data_, "https://127.0.0.1:1/client-api", "", 1));
    }
    // Acts as a restart of the app: preferences and the cloud store are kept, but the old run is
    // destroyed before the new one is built, so two runs are not subscribed at once. References
    // returned by earlier calls are invalid afterwards.
    BootRun& StartRun(const std::function<void(PelorinScene&)>& prepare = {}) {
        run.reset();
        run = std::make_unique<BootRun>(cloudSettings);
        run->Load(prepare);
        return *run;
    }
    // Builds the expected label from the scene's own texts. Each entry ends in a newline and
    // nullopt gives a blank line, so {A, nullopt, B} becomes "A\n\nB\n".
    static std::string Lines(const PelorinScene& scene, std::vector<std::optional<Type>> lines) {
        std::string text;
        for (const auto& line : lines)
            text += (line ? scene.GetProgressText(*line) : "") + "\n";
        return text;
    }
    static std::string CloudFailure(const PelorinScene& scene) {
        return Lines(
            scene, {Type::CannotSaveUserID, std::nullopt, Type::GPGSCloudConnectionFailed,
                    std::nullopt, Type::GPGSCloudConnectionFailedNotice1, std::nullopt,
                    Type::GPGSCloudConnectionFailedNotice2, Type::GPGSCloudConnectionFailedNotice3,
                    std::nullopt, Type::GPGSCloudConnectionFailedNotice4});
    }
    static std::string ServerFailure(const PelorinScene& scene, Type heading) {
        return Lines(scene, {heading, std::nullopt, Type::ServerConnectionFailed,
                             Type::ServerConnectionFailedTryAgain});
    }
    // The error screen's way out: play offline, through to the game with the market skipped.
    void PlayOfflineToGame() {
        ASSERT_TRUE(run->Shown("/BootCanvas/ProgressPanel/PlayOffline"));
        EXPECT_EQ(run->PlayOfflineLabel(), "Play offline") << "the English text only";
        run->Press("/BootCanvas/ProgressPanel/PlayOffline");
        // The second press stands for a double tap; the count below shows that it does not enter
        // GoNextScene again.
        run->Press("/BootCanvas/ProgressPanel/PlayOffline");
        EXPECT_EQ(std::count(run->states.begin(), run->states.end(), State::GoNextScene), 1);
        ASSERT_TRUE(run->RunUntilScene("Ingame"));
        EXPECT_TRUE(PelorinSettings::Current()->IsSkipPelorinMarket());
    }
    // Reads through a new client, so the value must have reached the shared store and not just the
    // run's own copy.
    std::string CloudUserID() { return CloudPeer(cloudSettings).Read("release_UserID"); }

    TempDir data_;
    std::string savedData_;
    platform::CloudSaveSettings cloudSettings;
    std::unique_ptr<BootRun> run;
};

TEST_F(BootSceneTest, FirstRunIssuesAndSavesAnIDClearsTheBalanceAndLoadsTheGame) {
    RunningPointsd server;
    UseServer(server);
    // A balance left on the device before an ID is issued must not be carried over to the new ID;
    // the check for 0 below depends on this value being there.
    platform::PlayerPrefs::SetString(kBalanceKey, kBalance120);
    BootRun& boot = StartRun();

    ASSERT_TRUE(boot.RunUntilState(State::BI));
    EXPECT_TRUE(boot.Shown("/BootCanvas/BIPanel/English"));
    EXPECT_FALSE(boot.Shown("/BootCanvas/BIPanel/Japanese"));
    ASSERT_TRUE(boot.RunUntilState(State::PrivacyPolicy));
    EXPECT_TRUE(boot.Shown("/BootCanvas/PrivacyPolicyPanel"));
    EXPECT_FALSE(PelorinScene::IsAgreePrivacyPolicy());
    boot.Press("/BootCanvas/PrivacyPolicyPanel/Card/Agree");
    EXPECT_TRUE(PelorinScene::IsAgreePrivacyPolicy());
    EXPECT_FALSE(boot.Shown("/BootCanvas/PrivacyPolicyPanel"));

    ASSERT_TRUE(boot.RunUntilState(State::GoNextScene));
    // GetId is on the path because the cloud store is still empty on a first run.
    EXPECT_EQ(boot.states, (std::vector<State>{State::BI, State::CI, State::PrivacyPolicy,
                                               State::InitializeModules, State::GetIdFromStorage,
                                               State::GetId, State::GetAccountInfo,
                                               State::GetAchievements, State::GoNextScene}));
    EXPECT_EQ(boot.progress.back(), "Loading...");
    const std::string id = PelorinSettings::Current()->GetUserID();
    EXPECT_FALSE(id.empty());
    EXPECT_FALSE(PelorinSettings::Current()->IsSkipPelorinMarket());
    EXPECT_EQ(ZubekaPointManager::Instance()->GetZubekaPoint(), 0);

    // Logo is the start scene named in the service settings file; the game scene follows it.
    ASSERT_TRUE(boot.RunUntilScene("Logo"));
    ASSERT_TRUE(boot.RunUntilScene("Ingame"));
    EXPECT_EQ(PelorinSettings::Current()->GetUserID(), id);
    EXPECT_EQ(CloudUserID(), id);
}

TEST_F(BootSceneTest, LaterRunTakesTheIDFromTheCloudAndKeepsTheBalance) {
    RunningPointsd server;
    UseServer(server);
    {
        // The inner scope ends this reference before the second StartRun destroys the run behind
        // it.
        BootRun& first = StartRun();
        ASSERT_TRUE(first.AgreeWhenAsked());
        ASSERT_TRUE(first.RunUntilState(State::GoNextScene));
    }
    const std::string id = PelorinSettings::Current()->GetUserID();
    ASSERT_FALSE(id.empty());
    // Planted after the first run, because issuing the ID there clears the balance.
    platform::PlayerPrefs::SetString(kBalanceKey, kBalance120);

    BootRun& later = StartRun();
    ASSERT_TRUE(later.RunUntilScene("Ingame"));
    // PrivacyPolicy and GetId are both absent: the agreement is already in the preferences and the
    // ID comes from the cloud.
    EXPECT_EQ(later.states, (std::vector<State>{State::BI, State::CI, State::InitializeModules,
                                                State::GetIdFromStorage, State::GetAccountInfo,
                                                State::GetAchievements, State::GoNextScene}));
    EXPECT_EQ(PelorinSettings::Current()->GetUserID(), id);
    EXPECT_EQ(ZubekaPointManager::Instance()->GetZubekaPoint(), 120);
    EXPECT_FALSE(PelorinSettings::Current()->IsSkipPelorinMarket());
}

TEST_F(BootSceneTest, CloudFailuresEndOnTheCloudFailureTextThenPlayOffline) {
    struct Case {
        const char* name;
        bool signIn;
        bool failSave;
        State lastBeforeError;
    };
    // Without a sign-in the flow stops while initializing the modules. With a sign-in but failing
    // saves it gets as far as GetId, and fails only when the new ID is to be stored.
    const Case cases[] = {
        {"not signed in", false, false, State::InitializeModules},
        {"ID not saved", true, true, State::GetId},
    };
    RunningPointsd server;
    UseServer(server);
    // With the agreement already stored, the flow does not stop to wait for a button press.
    PelorinScene::SaveAgreePrivacyPolicy();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cloudSettings.signIn = c.signIn;
        cloudSettings.failSave = c.failSave;
        BootRun& boot = StartRun();
        ASSERT_TRUE(boot.RunUntilState(State::Error));
        ASSERT_GE(boot.states.size(), 2u);
        // The last entry is Error itself, so the state that led to it is the one before.
        EXPECT_EQ(boot.states[boot.states.size() - 2], c.lastBeforeError);
        const std::string text = boot.ProgressText();
        EXPECT_EQ(text, CloudFailure(*boot.scene));
        // CloudFailure is built from the scene's own table, so this literal is what pins the
        // actual English wording.
        EXPECT_EQ(text.substr(0, text.find('\n')), "Could not save your user ID.");
        EXPECT_TRUE(boot.Shown("/BootCanvas/ProgressPanel"));
        // An ID that could not be saved must not stay in use, even though the server was asked for
        // one.
        EXPECT_TRUE(PelorinSettings::Current()->GetUserID().empty());
        PlayOfflineToGame();
    }
}

TEST_F(BootSceneTest, FailedCloudLoadAsksForANewID) {
    RunningPointsd server;
    UseServer(server);
    PelorinScene::SaveAgreePrivacyPolicy();
    // Stored while loading still works; failLoad is switched on afterwards and affects the run
    // built next.
    CloudPeer(cloudSettings).Store("release_UserID", "stored-elsewhere");
    cloudSettings.failLoad = true;
    BootRun& boot = StartRun();
    ASSERT_TRUE(boot.RunUntilScene("Ingame"));
    EXPECT_TRUE(boot.Entered(State::GetId));
    // The ID in the store could not be read, so the run must end with a different one and still
    // keep the market enabled.
    EXPECT_NE(PelorinSettings::Current()->GetUserID(), "stored-elsewhere");
    EXPECT_FALSE(PelorinSettings::Current()->IsSkipPelorinMarket());
}

TEST_F(BootSceneTest, ServerFailuresEndOnTheServerFailureTextThenPlayOffline) {
    PelorinScene::SaveAgreePrivacyPolicy();
    {
        SCOPED_TRACE("server unreachable");
        UseUnreachableServer();
        BootRun& boot = StartRun();
        ASSERT_TRUE(boot.RunUntilState(State::Error));
        EXPECT_EQ(boot.ProgressText(), ServerFailure(*boot.scene, Type::CannotGetUserID));
        // Spells out the full text once, including the blank line after the heading, which a
        // comparison with the helper alone would not pin down.
        EXPECT_EQ(boot.ProgressText(),
                  "Could not get a user ID.\n\nCould not connect to the reward-points server.\n"
                  "Please try again later, or play offline without points.\n");
        PlayOfflineToGame();
    }
    {
        SCOPED_TRACE("cloud ID unknown to the server");
        RunningPointsd server;
        UseServer(server);
        // An ID found in the cloud makes the flow skip GetId, so the first failure comes from the
        // account request and the heading differs from the case above.
        CloudPeer(cloudSettings).Store("release_UserID", "not-a-key-of-this-server");
        BootRun& boot = StartRun();
        ASSERT_TRUE(boot.RunUntilState(State::Error));
        EXPECT_FALSE(boot.Entered(State::GetId));
        EXPECT_EQ(boot.ProgressText(), ServerFailure(*boot.scene, Type::GetAccountInfoError));
        PlayOfflineToGame();
    }
}

TEST_F(BootSceneTest, MarketSignInOpensTheOneTimeAddressAndItsCloseButtonReadsTheAccount) {
    RunningPointsd server;
    UseServer(server);
    {
        BootRun& first = StartRun();
        ASSERT_TRUE(first.AgreeWhenAsked());
        ASSERT_TRUE(first.RunUntilState(State::GoNextScene));
    }
    const std::string id = PelorinSettings::Current()->GetUserID();
    std::vector<std::string> loads;
    // Installed before the run starts, so that the web view it opens gets the noting backend;
    // TearDown removes it again.
    platform::WebViewObject::SetBackendFactory(
        [&](platform::WebViewPost,
            const std::string&) -> std::unique_ptr<platform::WebViewBackend> {
            return std::make_unique<NotingWebView>(loads);
        });
    // The failed sign-in parks the scene on the error screen, where it waits and the test can set
    // the next state by hand.
    cloudSettings.signIn = false;
    BootRun& boot = StartRun();
    ASSERT_TRUE(boot.RunUntilState(State::Error));
    // The failed start did not get as far as taking the ID from the cloud, so the client is given
    // the one issued in the first run.
    PelorinNetClient::Current()->SetClientAPIKey(id);

    boot.scene->SetState(State::GetOneTimeToken);
    EXPECT_EQ(boot.ProgressText(), "Getting Ott");
    ASSERT_TRUE(boot.RunUntilState(State::MarketWebView));
    EXPECT_EQ(boot.progress.back(), "Open Webview");
    EXPECT_TRUE(boot.Shown("/BootCanvas/WebViewPanel"));
    EXPECT_FALSE(boot.Shown("/BootCanvas/ProgressPanel"));
    ASSERT_TRUE(boot.RunUntil([&] { return !loads.empty(); }));
    // rfind with position 0 is a starts-with test. Only the server's address is compared, because
    // the rest of the page address is not known in advance.
    EXPECT_EQ(loads.front().rfind(server.Url("/"), 0), 0u) << loads.front();

    boot.Press("/BootCanvas/WebViewPanel/Close");
    // Closing twice must read the account only once, as the count below checks.
    boot.Press("/BootCanvas/WebViewPanel/Close");
    EXPECT_EQ(std::count(boot.states.begin(), boot.states.end(), State::GetAccountInfo), 1);
    EXPECT_FALSE(boot.Shown("/BootCanvas/WebViewPanel"));
    EXPECT_FALSE(boot.scene->webView->IsOpen());
    ASSERT_TRUE(boot.RunUntilScene("Ingame"));
    EXPECT_FALSE(PelorinSettings::Current()->IsSkipPelorinMarket());
}

TEST_F(BootSceneTest, OlderServerPublicVersionSkipsTheMarketWithoutAnErrorScreen) {
    pointsd::PointsConfig config;
    config.publicVersion = 3;
    RunningPointsd server(config);
    // The app claims version 4 while the server has 3, so the flow must go on to the game without
    // the market and without asking for achievements.
    UseServer(server, 4);
    PelorinScene::SaveAgreePrivacyPolicy();
    BootRun& boot = StartRun();
    testing::internal::CaptureStderr();
    // The result is kept and asserted only after the capture has ended; an ASSERT in between would
    // return with stderr still captured.
    const bool reached = boot.RunUntilState(State::GoNextScene);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(reached);
    EXPECT_NE(log.find("Invalid public version - app(4) > vindo(3)"), std::string::npos) << log;
    EXPECT_FALSE(boot.Entered(State::GetAchievements));
    EXPECT_FALSE(boot.Entered(State::Error));
    EXPECT_TRUE(PelorinSettings::Current()->IsSkipPelorinMarket());
    ASSERT_TRUE(boot.RunUntilScene("Ingame"));
}

TEST_F(BootSceneTest, SkipAuthGoesFromTheLogosToTheGameWithoutTheService) {
    struct Case {
        const char* name;
        bool fromScene;  // the scene's setting, else the program's --offline
    };
    // With no server to reach, getting to the game shows that the flow does not depend on one.
    UseUnreachableServer();
    for (const Case c : {Case{"scene setting", true}, Case{"offline run", false}}) {
        SCOPED_TRACE(c.name);
        // Fresh preferences for each case, so the second starts as clean as the first and the
        // agreement check below holds for both.
        platform::PlayerPrefs::OpenInMemory();
        // Exactly one of the two switches is on in each case: this one for the offline run, the
        // scene's own for the other.
        PelorinScene::SkipAuthForThisRun(!c.fromScene);
        BootRun& boot = StartRun([&](PelorinScene& scene) {
            if (c.fromScene)
                scene.skipAuth = true;
        });
        ASSERT_TRUE(boot.RunUntilScene("Ingame"));
        EXPECT_EQ(boot.states, (std::vector<State>{State::BI, State::CI, State::GoNextScene}));
        EXPECT_TRUE(PelorinSettings::Current()->IsSkipPelorinMarket());
        EXPECT_FALSE(PelorinScene::IsAgreePrivacyPolicy());
        EXPECT_FALSE(CloudOnceManager::Instance()->initialize);
    }
}

TEST_F(BootSceneTest, LogosTakeFiveSecondsWithTheDefaultDurations) {
    UseUnreachableServer();
    BootRun& boot = StartRun();
    ASSERT_TRUE(boot.RunUntilState(State::CI));
    const long long ciFrame = boot.engine.clock().frameCount;
    ASSERT_TRUE(boot.RunUntilState(State::PrivacyPolicy));
    const long long askFrame = boot.engine.clock().frameCount;
    // Measured in game time, so a slow machine does not matter: 2.0 s is frame 120 and 5.0 s is
    // frame 300, with tolerances of 6 and 9 frames.
    EXPECT_NEAR(static_cast<double>(ciFrame) * kFrame, 2.0, 0.1);
    EXPECT_NEAR(static_cast<double>(askFrame) * kFrame, 5.0, 0.15);
}

TEST_F(BootSceneTest, ATypeMissingFromTheTextsShowsAsAnEmptyLine) {
    PelorinScene::SaveAgreePrivacyPolicy();
    cloudSettings.signIn = false;
    BootRun& boot = StartRun([](PelorinScene& scene) {
        // Removed before the flow starts, so the error screen is built from the shortened table.
        std::erase_if(scene.localTexts, [](const PelorinScene::TextInfo& info) {
            return info.type == Type::CannotSaveUserID;
        });
    });
    EXPECT_EQ(boot.scene->GetProgressText(Type::CannotSaveUserID), "");
    ASSERT_TRUE(boot.RunUntilState(State::Error));
    const std::string text = boot.ProgressText();
    // The missing heading leaves just its newline, followed by the blank line that always comes
    // next, hence two newlines at the start.
    EXPECT_EQ(text.substr(0, 2), "\n\n");
    // CloudFailure reads the same shortened table, so it expects the empty heading too and checks
    // that the remaining lines are unchanged.
    EXPECT_EQ(text, CloudFailure(*boot.scene));
}

TEST_F(BootSceneTest, EveryProgressTextHasBothLanguagesAndTheSystemLanguagePicksOne) {
    UseUnreachableServer();
    platform::Device::SetLanguageOverride(platform::SystemLanguage::Japanese);
    BootRun& boot = StartRun();
    // Relies on PlayOffline being the last value and on the values running from 0 without gaps. A
    // type added after it would not be checked.
    for (int type = 0; type <= static_cast<int>(Type::PlayOffline); ++type) {
        SCOPED_TRACE(type);
        const auto found =
            std::find_if(boot.scene->localTexts.begin(), boot.scene->localTexts.end(),
                         [&](const PelorinScene::TextInfo& info) {
                             return static_cast<int>(info.type) == type;
                         });
        ASSERT_NE(found, boot.scene->localTexts.end());
        EXPECT_FALSE(found->english.empty());
        EXPECT_FALSE(found->japanese.empty());
        EXPECT_NE(found->english, found->japanese);
        EXPECT_EQ(boot.scene->GetProgressText(static_cast<Type>(type)), found->japanese);
    }
    ASSERT_TRUE(boot.RunUntilState(State::BI));
    // The button label and the logo panel must follow the system language as well, not just the
    // texts looked up in the table.
    EXPECT_EQ(boot.PlayOfflineLabel(), "オフラインでプレイ");
    EXPECT_TRUE(boot.Shown("/BootCanvas/BIPanel/Japanese"));
    EXPECT_FALSE(boot.Shown("/BootCanvas/BIPanel/English"));
}

}  // namespace
