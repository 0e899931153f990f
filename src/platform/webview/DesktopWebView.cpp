/*
 * Hands web addresses to the system browser and answers through the post function given at
 * construction. LoadURL posts either a single Error, or Started and Loaded straight after each
 * other. Loaded therefore means only that the browser was asked to open the address, not that the
 * page has arrived.
 */
#include "platform/webview/DesktopWebView.h"

#include <regex>

#include "platform/core/Log.h"
#include "platform/device/Device.h"

namespace platform {

DesktopWebView::DesktopWebView(WebViewPost post, std::string userAgent)
    : post_(std::move(post)), userAgent_(userAgent.empty() ? USER_AGENT : std::move(userAgent)) {}

void DesktopWebView::SetMargins(int, int, int, int) {}

void DesktopWebView::SetVisibility(bool) {}

void DesktopWebView::LoadURL(const std::string& url) {
    if (!Device::IsWebAddress(url)) {
        post_(WebViewEventKind::Error, "the system browser is given web addresses only");
        return;
    }
    if (!Device::OpenURL(url)) {
        post_(WebViewEventKind::Error, "the system browser could not be opened");
        return;
    }
    post_(WebViewEventKind::Started, url);
    post_(WebViewEventKind::Loaded, url);
}

void DesktopWebView::EvaluateJS(const std::string& script) {
    // The captured prefix may hold no quote or backslash, so it needs no unescaping:
    // Bridge.call('ua:' + navigator.userAgent) posts ua: followed directly by the agent.
    static const std::regex userAgentReport(
        R"(^\s*Bridge\.call\('([^'\\]*)'\s*\+\s*navigator\.userAgent\)\s*;?\s*$)");
    std::smatch match;
    if (!std::regex_match(script, match, userAgentReport)) {
        Log::Warning("DesktopWebView::EvaluateJS() - page scripts do not run on the desktop");
        return;
    }
    post_(WebViewEventKind::Message, match[1].str() + userAgent_);
}

}  // namespace platform
