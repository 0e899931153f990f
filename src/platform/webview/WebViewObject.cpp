/*
 * Passes the game's calls to a native view and holds the view's reports until Update. The post
 * function made in Init appends to reports_, and Update empties that queue into the matching
 * callbacks. Before Init there is no view to call: LoadURL logs a warning, while the other calls
 * skip the view silently.
 */
#include "platform/webview/WebViewObject.h"

#include "platform/core/Log.h"
#include "platform/webview/DesktopWebView.h"

namespace platform {
namespace {

// An empty factory means the desktop view. Setting another one affects later Init calls only, not
// views already made.
WebViewObject::BackendFactory& Factory() {
    static WebViewObject::BackendFactory factory;
    return factory;
}

}  // namespace

void WebViewObject::SetBackendFactory(BackendFactory factory) {
    Factory() = std::move(factory);
}

void WebViewObject::Init(Callbacks callbacks, bool, const std::string& userAgent) {
    callbacks_ = std::move(callbacks);
    // The queue is shared so that a view reporting after this object is gone writes nowhere.
    std::weak_ptr<std::vector<Report>> queue = reports_;
    // The queue has no lock, so a backend must post on the thread that runs Update.
    WebViewPost post = [queue](WebViewEventKind kind, const std::string& text) {
        if (auto reports = queue.lock())
            reports->push_back({kind, text});
    };
    backend_ =
        Factory() ? Factory()(post, userAgent) : std::make_unique<DesktopWebView>(post, userAgent);
}

void WebViewObject::SetMargins(int left, int top, int right, int bottom) {
    if (backend_)
        backend_->SetMargins(left, top, right, bottom);
}

void WebViewObject::SetVisibility(bool visible) {
    visible_ = visible;
    if (backend_)
        backend_->SetVisibility(visible);
}

void WebViewObject::LoadURL(const std::string& url) {
    if (!backend_) {
        Log::Warning("WebViewObject::LoadURL() - the view has not been initialised");
        return;
    }
    backend_->LoadURL(url);
}

void WebViewObject::EvaluateJS(const std::string& script) {
    if (backend_)
        backend_->EvaluateJS(script);
}

void WebViewObject::Update() {
    std::vector<Report> due;
    // Swapping empties the queue before any handler runs, so a report posted from inside a handler
    // waits for the next Update and cannot disturb this loop.
    due.swap(*reports_);
    for (const Report& report : due) {
        const Callback* handler = nullptr;
        switch (report.kind) {
            case WebViewEventKind::Message:
                handler = &callbacks_.fromJS;
                break;
            case WebViewEventKind::Error:
                handler = &callbacks_.onError;
                break;
            case WebViewEventKind::Started:
                handler = &callbacks_.onStarted;
                break;
            case WebViewEventKind::Loaded:
                handler = &callbacks_.onLoaded;
                break;
        }
        // Each callback is optional; without one the report is dropped.
        if (*handler)
            (*handler)(report.text);
        if (!IsAlive())
            return;  // a handler destroyed the view
    }
}

void WebViewObject::OnDestroy() {
    reports_->clear();
    backend_.reset();
}

}  // namespace platform
