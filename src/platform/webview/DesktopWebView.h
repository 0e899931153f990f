#pragma once

#include "platform/webview/WebViewBackend.h"

namespace platform {

// The web view of desktop builds, which have no in-app browser: a web address opens in the
// system browser and is reported as started and loaded; any other address (a file page) is
// reported as a load error, since the system browser is only given web addresses. Page
// scripts cannot run; the one script the game runs, a report of the user agent
// ("Bridge.call('<prefix>' + navigator.userAgent)"), is answered with the desktop's agent.
class DesktopWebView : public WebViewBackend {
public:
    static constexpr const char* USER_AGENT = "Mozilla/5.0 (X11; Linux) PinballDesktop/1.0";

    DesktopWebView(WebViewPost post, std::string userAgent);

    void SetMargins(int left, int top, int right, int bottom) override;
    void SetVisibility(bool visible) override;
    void LoadURL(const std::string& url) override;
    void EvaluateJS(const std::string& script) override;

private:
    WebViewPost post_;
    std::string userAgent_;
};

}  // namespace platform
