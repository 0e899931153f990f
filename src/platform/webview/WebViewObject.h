#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/webview/WebViewBackend.h"

namespace platform {

// A web view shown over the game, held by a scene object: Init makes the native view with the
// four handlers, then margins, visibility, loading and page scripts go to it. The handlers run
// on the game thread in the Update of a frame after the report; destroying the object closes
// the view and drops reports still queued.
class WebViewObject : public Component {
public:
    using Callback = std::function<void(const std::string&)>;
    struct Callbacks {
        Callback fromJS;
        Callback onError;
        Callback onStarted;
        Callback onLoaded;
    };
    // Makes the native view; the desktop one unless a test or a port sets another.
    using BackendFactory =
        std::function<std::unique_ptr<WebViewBackend>(WebViewPost post, const std::string& ua)>;
    static void SetBackendFactory(BackendFactory factory);

    // `transparent` is accepted for the API's sake: every view of ours is opaque. An empty
    // user agent keeps the platform's default.
    void Init(Callbacks callbacks, bool transparent = false, const std::string& userAgent = "");
    bool IsInitialized() const { return backend_ != nullptr; }
    void SetMargins(int left, int top, int right, int bottom);
    void SetVisibility(bool visible);
    bool GetVisibility() const { return visible_; }
    void LoadURL(const std::string& url);
    void EvaluateJS(const std::string& script);

    void Update() override;
    void OnDestroy() override;

private:
    struct Report {
        WebViewEventKind kind;
        std::string text;
    };

    Callbacks callbacks_;
    std::unique_ptr<WebViewBackend> backend_;
    std::shared_ptr<std::vector<Report>> reports_ = std::make_shared<std::vector<Report>>();
    bool visible_ = false;
};

}  // namespace platform
