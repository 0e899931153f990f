/*
 * Sets up a complete points scene for tests: a running pointsd, the service objects, the dialogs,
 * and the process that uses them. The constructor starts with the server, because the service
 * needs its address, then builds the hidden dialogs and hands them to the process. It runs frames
 * until the user ID and the achievements have been answered, and one more frame takes the process
 * to Idle. Afterwards, tests follow what happened through loadedPages and opened. The web view
 * factory is shared state that captures this object, so the destructor replaces it.
 */
#include "PointProcessWorld.h"

#include "MarketBrowser.h"
#include "platform/webview/WebViewObject.h"

namespace testing_support {
namespace {

// The counts agree with DefaultConfig: 1000 has 1 and 1001 has 3 on both sides. Change them
// together, or client and server will disagree on how often an achievement counts.
const std::vector<PelorinAchievement::Table> kTables = {
    {1000, PelorinAchievement::CountType::Daily, 1, 50},
    {1001, PelorinAchievement::CountType::Total, 3, 20},
};

// A web view that only remembers what it was asked to load.
class RecordingWebView : public platform::WebViewBackend {
public:
    explicit RecordingWebView(std::vector<std::string>& loads) : loads_(loads) {}
    void SetMargins(int, int, int, int) override {}
    void SetVisibility(bool) override {}
    void LoadURL(const std::string& url) override { loads_.push_back(url); }
    void EvaluateJS(const std::string&) override {}

private:
    // Belongs to whoever made the factory; the view just appends to it, so a test can read the
    // addresses without reaching the view.
    std::vector<std::string>& loads_;
};

// Records the moment its panel becomes visible.
class OpenRecorder : public platform::Component {
public:
    // Must be set before the panel is first enabled, since OnEnable uses it without a check.
    std::vector<std::string>* opened = nullptr;
    void OnEnable() override { opened->push_back(gameObject().name); }
};

platform::Text* Label(platform::Engine& engine, platform::GameObject* panel, const char* name) {
    return engine.CreateObject(name, panel)->AddComponent<platform::Text>();
}

}  // namespace

pointsd::PointsConfig PointProcessWorld::DefaultConfig() {
    pointsd::PointsConfig config;
    config.achievements = {{1000, 1, 0}, {1001, 0, 3}};
    config.passwordOpsLimit = 1;
    config.passwordMemoryKib = 8;
    return config;
}

// Makes a hidden panel with the dialog and a recorder on it. The panel is switched off before the
// components are added, so OnEnable can't run until the recorder has its list and the texts are in
// place.
template <typename D>
D* PointProcessWorld::Dialog(const char* name) {
    platform::GameObject* panel = world.engine.CreateObject(name);
    panel->SetActive(false);
    D* dialog = panel->AddComponent<D>();
    panel->AddComponent<OpenRecorder>()->opened = &opened;
    // Decided at compile time: for a dialog type without txtNotice this block is dropped, so the
    // same template serves both kinds.
    if constexpr (requires { dialog->txtNotice; }) {
        dialog->txtNotice = Label(world.engine, panel, "Notice");
        // The object name in the text lets a test tell which dialog wrote a notice. For
        // UIAddAchievementSuccess, showing 20 gives the name, a line break and 20; the Japanese
        // text adds "-ja" after the name.
        dialog->txtEnglish.notice = std::string(name) + "{0}{1}";
        dialog->txtJapanese.notice = std::string(name) + "-ja{0}{1}";
    }
    return dialog;
}

// The header declares pointsd before world, and members are initialised in that order, so the
// server's address and CA file exist when world is built from them. Keep that order.
PointProcessWorld::PointProcessWorld(pointsd::PointsConfig config)
    : pointsd(std::move(config)), world({pointsd.ApiBase(), pointsd.CaFile(), kTables, {}, 2000}) {
    // Installed before the WebView component is created, so the backend made for it is a recording
    // one.
    platform::WebViewObject::SetBackendFactory([this](platform::WebViewPost, const std::string&) {
        return std::make_unique<RecordingWebView>(loadedPages);
    });
    world.SetNow(std::chrono::system_clock::from_time_t(1714730400));  // the server's clock
    waiting = world.engine.CreateObject("UIWaiting");
    waiting->SetActive(false);
    webView = world.engine.CreateObject("WebView")->AddComponent<WebView>();
    frame = Dialog<UIWebViewPanel>("UIWebViewPanel");
    frame->btnOK = Label(world.engine, &frame->gameObject(), "OK")
                       ->gameObject()
                       .AddComponent<platform::Button>();
    frame->btnCancel = Label(world.engine, &frame->gameObject(), "Cancel")
                           ->gameObject()
                           .AddComponent<platform::Button>();
    dailyLimit = Dialog<UIZubekaDailyLimit>("UIZubekaDailyLimit");
    addSuccess = Dialog<UIAddAchievementSuccess>("UIAddAchievementSuccess");
    addFail = Dialog<UIAddAchievementFail>("UIAddAchievementFail");
    overflow = Dialog<UIZubekaOverflow>("UIZubekaOverflow");
    sendConfirm = Dialog<UIZubekaSendConfirm>("UIZubekaSendConfirm");
    sendSuccess = Dialog<UIZubekaSendSuccess>("UIZubekaSendSuccess");
    sendFail = Dialog<UIZubekaSendFail>("UIZubekaSendFail");
    guide = Dialog<UIZubekaPointGuidePanel>("UIZubekaPointGuidePanel");
    // The callback copies the pointers, so the waiting object, the web view and the dialogs must
    // all have been created above.
    process = Build<zubekaPointProcess>(world.engine, "zubekaPointProcess",
                                        [this](zubekaPointProcess& p) {
                                            p.goUIWaiting = waiting;
                                            p.webView = webView;
                                            p.uiWebViewPanel = frame;
                                            p.uiZubekaDailyLimit = dailyLimit;
                                            p.uiAddAchievementSuccess = addSuccess;
                                            p.uiAddAchievementFail = addFail;
                                            p.uiZubekaOverflow = overflow;
                                            p.uiZubekaSendConfirm = sendConfirm;
                                            p.uiZubekaSendSuccess = sendSuccess;
                                            p.uiZubekaSendFail = sendFail;
                                            p.uiZubekaGuide = guide;
                                        });
    std::string key;
    world.client->GetUserID([&](const std::string&, const std::string& k) { key = k; });
    world.Await([&] { return !key.empty(); });
    world.settings->SetUserID(key);
    // A successful answer may carry an empty error text, so an empty string couldn't mark "not
    // answered yet". Any answer that differs from this marker ends the wait.
    std::string fetched = "pending";
    world.achievement->GetAchievements(
        [&](PelorinAchievement::ErrorCode, const std::string& e) { fetched = e; });
    world.Await([&] { return fetched != "pending"; });
    world.engine.Frame(1.0f / 60.0f);  // the process starts: Idle
}

PointProcessWorld::~PointProcessWorld() {
    platform::WebViewObject::SetBackendFactory({});
}

bool PointProcessWorld::AwaitIdle() {
    return Await([this] { return process->CurrState() == zubekaPointProcess::State::Idle; });
}

long PointProcessWorld::LinkOnLastPage() {
    // With no page loaded, back() on the empty vector would be undefined behaviour. The 0 returned
    // instead is no HTTP status, so a test can tell the two apart.
    return loadedPages.empty() ? 0 : RegisterAndLink(pointsd.Port(), loadedPages.back());
}

}  // namespace testing_support
