/*
 * Checks which address a WebView loads, and with which margins, by swapping the platform's backend
 * for one that writes every call into a record of the fixture. Each test gets its own temporary
 * assets and data folders: pages are written into the first, and the view is expected to load
 * their copies from the second. The asset and data paths and the backend factory are process-wide,
 * so they are set before the view is created and put back after each test.
 */
#include "service/WebView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestHttpsServer.h"
#include "platform/core/Engine.h"
#include "platform/core/Paths.h"
#include "platform/core/Screen.h"
#include "platform/webview/WebViewObject.h"

namespace {

using Margin = WebView::ViewMargin;

// A web view recording loads and margins; the copies it finds at load time tell the order.
class RecordingWebView : public platform::WebViewBackend {
public:
    struct Seen {
        std::vector<std::string> loads;
        Margin margins;
        bool visible = false;
    };
    // The factory gives the backend away as a `unique_ptr`, so what it sees goes into a record the
    // fixture keeps and can read at any time.
    explicit RecordingWebView(Seen& seen) : seen_(seen) {}
    void SetMargins(int l, int t, int r, int b) override { seen_.margins = {l, t, r, b}; }
    void SetVisibility(bool visible) override { seen_.visible = visible; }
    void LoadURL(const std::string& url) override { seen_.loads.push_back(url); }
    void EvaluateJS(const std::string&) override {}

private:
    Seen& seen_;
};

class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousAssets = platform::Paths::Assets();
        previousData = platform::Paths::Data();
        // The folder name has a space in it, and the refusal test below relies on this exact name.
        platform::Paths::SetAssets(assets.Path() + "/shipped assets");
        platform::Paths::SetData(data.Path());
        platform::Screen::SetSize(1080, 1920);
        // Installed before the component is added, so the view gets the recorder whenever it asks
        // for a backend.
        platform::WebViewObject::SetBackendFactory(
            [this](platform::WebViewPost, const std::string&) {
                return std::make_unique<RecordingWebView>(seen);
            });
        view = engine.CreateObject("WebView")->AddComponent<WebView>();
    }
    void TearDown() override {
        platform::WebViewObject::SetBackendFactory({});
        platform::Paths::SetAssets(previousAssets);
        platform::Paths::SetData(previousData);
    }
    void Ship(const std::string& name, const std::string& content) {
        const std::string path = platform::Paths::Asset(name);
        // A name such as "pages/guide.html" needs its "pages" folder before the stream can create
        // the file.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << content;
    }
    // Tests read `seen` right after this call without running a frame, so the sequence has to
    // reach its load in the first step.
    void Open(const std::string& address) { view->StartSequence(view->OpenWebView(address)); }

    testing_support::TempDir assets;
    testing_support::TempDir data;
    std::string previousAssets;
    std::string previousData;
    platform::Engine engine;
    RecordingWebView::Seen seen;
    WebView* view = nullptr;
};

TEST_F(WebViewTest, WebAddressesLoadWithSpacesEscaped) {
    Open("https://market.example/sign in/a b");
    ASSERT_EQ(seen.loads, std::vector<std::string>{"https://market.example/sign%20in/a%20b"});
    EXPECT_TRUE(seen.visible);
    EXPECT_TRUE(view->IsOpen());
    // The view keeps the address as it was given; only the loaded one is escaped.
    EXPECT_EQ(view->url, "https://market.example/sign in/a b");
    view->CloseWebView();
    EXPECT_FALSE(view->IsOpen());
    view->CloseWebView();  // closing with nothing open does nothing
}

TEST_F(WebViewTest, ShippedPageIsCopiedWithItsPictureAndScriptThenLoaded) {
    Ship("pages/guide.jpg", "jpg");
    Ship("pages/guide.js", "js");
    Ship("pages/guide.html", "html");
    Open("pages/guide.html");
    const std::string copy = data.Path() + "/pages/guide.html";
    ASSERT_EQ(seen.loads.size(), 1u);
    // The temporary folder's own path may contain spaces, so the expected address is escaped as
    // well.
    EXPECT_EQ(seen.loads[0], WebView::EscapeSpaces("file://" + copy));
    for (const char* name : {"guide.jpg", "guide.js", "guide.html"}) {
        std::ifstream file(data.Path() + "/pages/" + name);
        std::string content((std::istreambuf_iterator<char>(file)), {});
        // Each file was shipped with its extension as content, so "guide.js" must hold "js"; a
        // copy taken from the wrong companion would show.
        EXPECT_EQ(content, std::filesystem::path(name).extension().string().substr(1)) << name;
    }
}

TEST_F(WebViewTest, ShippedPageWithoutCompanionsStillLoads) {
    Ship("about.html", "html");
    Open("about.html");
    EXPECT_EQ(seen.loads, std::vector<std::string>{"file://" + data.Path() + "/about.html"});
}

TEST_F(WebViewTest, PageNamesOutsideTheAssetsAreRefused) {
    Ship("about.html", "html");
    // "a/../../b.html" goes into one folder and climbs out of two, so it ends above the assets
    // although it starts inside them.
    for (const std::string name : {"../about.html", "/etc/about.html", "a/../../b.html", ""}) {
        EXPECT_FALSE(WebView::IsShippedPageName(name)) << name;
    }
    // Two dots inside a file name are no step to the parent folder.
    EXPECT_TRUE(WebView::IsShippedPageName("pages/a..b.html"));
    // This path leads back to the page just shipped, since the assets folder is called "shipped
    // assets". The file exists, so it is the name that gets refused.
    Open("../shipped assets/about.html");
    EXPECT_TRUE(seen.loads.empty());
    EXPECT_FALSE(view->IsOpen());
}

TEST_F(WebViewTest, MarginsAreScreenFractionsOrPixels) {
    struct Case {
        bool scale;
        Margin given;
        Margin expected;
    };
    // With scaling on, a margin divides its side of the 1080x1920 screen: left 1080/10 = 108,
    // right 1080/4 = 270, bottom 1920/8 = 240. A margin of 0 stays 0 instead of dividing. With
    // scaling off, the numbers pass through as pixels.
    const Case cases[] = {
        {true, {10, 0, 4, 8}, {108, 0, 270, 240}},
        {true, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {false, {10, 20, 30, 40}, {10, 20, 30, 40}},
    };
    for (const Case& c : cases) {
        view->scaleWithScreenSize = c.scale;
        view->viewMargin = c.given;
        Open("https://market.example/");
        EXPECT_EQ(seen.margins, c.expected) << c.given.left << " scale " << c.scale;
    }
}

TEST_F(WebViewTest, SignInAddressIsMaskedInTheLog) {
    ::testing::internal::CaptureStderr();
    Open("https://market.example/market/signin/0123456789abcdef0123");
    engine.Frame(1.0f / 60.0f);
    const std::string log = ::testing::internal::GetCapturedStderr();
    // The host must stay readable in the log, while the last part of the path must appear nowhere
    // in it.
    EXPECT_NE(log.find("WebView::OpenWebView() - url: https://market.example"), std::string::npos)
        << log;
    EXPECT_EQ(log.find("0123456789abcdef0123"), std::string::npos) << log;
}

}  // namespace
