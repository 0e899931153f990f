/*
 * Shows a web page in a native view laid over the screen, with one view at a time. OpenWebView
 * closes the old view, creates and places a new one, then loads either a web address or a page
 * shipped with the assets. A shipped page is first checked by name and copied to the data folder
 * with its picture and script, and is loaded from there as a file address. CloseWebView destroys
 * the view.
 */
#include "service/WebView.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/CredentialMask.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Screen.h"
#include "platform/webview/WebViewObject.h"

using platform::CredentialMask;

namespace {

// The page must stay last: CopyShippedPage returns the path of the last file it copied, and that
// path is what gets loaded.
constexpr const char* kShippedExtensions[] = {".jpg", ".js", ".html"};

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

bool CopyFile(const std::string& source, const std::string& target) {
    std::ifstream in(source, std::ios::binary);
    if (!in)
        return false;
    std::error_code ignored;
    // An error here needs no handling of its own: if the folder is missing, opening the target
    // fails and the result is false.
    std::filesystem::create_directories(std::filesystem::path(target).parent_path(), ignored);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
    // Flushing before the test brings out write errors that would otherwise wait in the buffer.
    return static_cast<bool>(out.flush());
}

}  // namespace

void WebView::VisitFields(platform::FieldVisitor& v) {
    v.Field("loadOnStart", loadOnStart);
    v.Field("url", url);
    v.Field("scaleWithScreenSize", scaleWithScreenSize);
    v.Field("viewMargin", viewMargin);
}

void WebView::Start() {
    if (loadOnStart)
        StartSequence(OpenWebView(url));
}

// The address is taken by value, so the coroutine keeps its own copy even when the caller passes
// the url field.
platform::Sequence WebView::OpenWebView(std::string address) {
    platform::Log::Info("WebView::OpenWebView() - url: {}", CredentialMask::MaskUrl(address));
    // An empty address reopens the one used last, or the one from the field data.
    if (!address.empty())
        url = address;
    CloseWebView();
    platform::GameObject* object = CreateView();
    auto* view = object->GetComponent<platform::WebViewObject>();
    const ViewMargin margin = PixelMargins(platform::Screen::width(), platform::Screen::height());
    view->SetMargins(margin.left, margin.top, margin.right, margin.bottom);
    view->SetVisibility(true);

    // Covers http and https; everything else is taken as the name of a shipped page.
    if (url.rfind("http", 0) == 0) {
        view->LoadURL(EscapeSpaces(url));
        co_return;
    }
    std::string copiedPage;
    if (!CopyShippedPage(url, copiedPage)) {
        // The view is already visible at this point, so it is removed rather than left empty on
        // the screen.
        CloseWebView();
        co_return;
    }
    view->LoadURL(EscapeSpaces("file://" + copiedPage));
}

void WebView::CloseWebView() {
    if (!_webViewObject)
        return;
    platform::Destroy(_webViewObject.get());
    // Cleared so that a second close does nothing and the next open starts fresh.
    _webViewObject = nullptr;
}

platform::GameObject* WebView::CreateView() {
    platform::GameObject* object = platform::Engine::Current().CreateObject("WebViewObject");
    auto* view = object->AddComponent<platform::WebViewObject>();
    view->Init({
        [](const std::string& message) { platform::Log::Info("CallFromJS[{}]", message); },
        [](const std::string& error) { platform::Log::Info("CallOnError[{}]", error); },
        [](const std::string& address) {
            platform::Log::Info("CallOnStarted[{}]", CredentialMask::MaskUrl(address));
        },
        [view](const std::string& address) {
            platform::Log::Info("CallOnLoaded[{}]", CredentialMask::MaskUrl(address));
            // Runs after each load, as a script's effects do not carry over to the next document.
            view->EvaluateJS(USER_AGENT_SCRIPT);
        },
    });
    // Remembered here so that CloseWebView can find the object.
    _webViewObject = object;
    return object;
}

bool WebView::CopyShippedPage(const std::string& address, std::string& loadedPath) {
    if (!IsShippedPageName(address)) {
        platform::Log::Error("WebView::OpenWebView() - not a page inside the assets: {}", address);
        return false;
    }
    const std::string& assets = platform::Paths::Assets();
    // An assets path with a scheme is an address, not a folder, and file streams cannot open it.
    if (assets.find("://") != std::string::npos) {
        platform::Log::Error("WebView::OpenWebView() - packed assets cannot be read here");
        return false;
    }
    for (const char* extension : kShippedExtensions) {
        // "help/rules.html" gives "help/rules.jpg", "help/rules.js" and then "help/rules.html",
        // with the folder kept in the target.
        const std::string name = ReplaceAll(address, ".html", extension);
        const std::string target = platform::Paths::Data() + "/" + name;
        if (!CopyFile(assets + "/" + name, target)) {
            // A page may come without a picture or a script; the page itself must be there.
            const bool page = std::string_view(extension) == ".html";
            if (page) {
                platform::Log::Error("WebView::OpenWebView() - cannot copy {}", name);
                return false;
            }
            platform::Log::Warning("WebView::OpenWebView() - {} is not shipped", name);
            continue;
        }
        loadedPath = target;
    }
    return true;
}

// With scaling on, the four margins are divisors of the screen side, not pixels: a left value of
// 10 on a width of 1080 gives 108 pixels, and a larger value gives a smaller margin. Zero means no
// margin and also avoids a division by zero. With scaling off, the values are used as pixels.
WebView::ViewMargin WebView::PixelMargins(int screenWidth, int screenHeight) const {
    if (!scaleWithScreenSize)
        return viewMargin;
    auto part = [](int side, int divisor) { return divisor == 0 ? 0 : side / divisor; };
    return {part(screenWidth, viewMargin.left), part(screenHeight, viewMargin.top),
            part(screenWidth, viewMargin.right), part(screenHeight, viewMargin.bottom)};
}

// Only spaces are escaped; other characters pass unchanged, so an address that is already escaped
// is not escaped twice.
std::string WebView::EscapeSpaces(std::string address) {
    return ReplaceAll(std::move(address), " ", "%20");
}

bool WebView::IsShippedPageName(const std::string& name) {
    // A zero byte would cut the name short in system calls, and a backslash separates folders on
    // some platforms but not on others, so neither is accepted.
    if (name.empty() || name.find('\0') != std::string::npos ||
        name.find('\\') != std::string::npos)
        return false;
    const std::filesystem::path path(name);
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory())
        return false;
    for (const auto& part : path) {
        // Only a whole part counts: "../rules.html" is refused, while "a..b.html" passes.
        if (part == "..")
            return false;
    }
    return true;
}
