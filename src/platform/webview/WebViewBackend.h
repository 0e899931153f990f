#pragma once

#include <functional>
#include <string>

namespace platform {

// What a page tells the game: a message from its script, a load error, the start and the end
// of a page load. Each carries a text (the message, the error, the address).
enum class WebViewEventKind { Message, Error, Started, Loaded };
using WebViewPost = std::function<void(WebViewEventKind, const std::string&)>;

// One native web view. Implementations report through the post function they were made with;
// WebViewObject hands the reports to the game in a later frame, never inside these calls.
class WebViewBackend {
public:
    virtual ~WebViewBackend() = default;
    virtual void SetMargins(int left, int top, int right, int bottom) = 0;
    virtual void SetVisibility(bool visible) = 0;
    virtual void LoadURL(const std::string& url) = 0;
    virtual void EvaluateJS(const std::string& script) = 0;
};

}  // namespace platform
