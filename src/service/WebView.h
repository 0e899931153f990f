#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "platform/core/Component.h"

namespace platform {
class GameObject;
}

// Opens a page over the game in the platform's web view, with margins that scale with the
// screen, and closes it again. A page shipped with the app (an address that is not a web
// address) is first copied with its picture and script to the data folder.
class WebView : public platform::Component {
public:
    // Script the view runs after every page load: it reports the browser's user agent.
    static constexpr const char* USER_AGENT_SCRIPT = "Bridge.call('ua=' + navigator.userAgent)";

    struct ViewMargin {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(ViewMargin, left, top, right, bottom)
        friend bool operator==(const ViewMargin&, const ViewMargin&) = default;
    };

    bool loadOnStart = false;
    std::string url;
    bool scaleWithScreenSize = true;
    ViewMargin viewMargin;

    void VisitFields(platform::FieldVisitor& v) override;
    void Start() override;

    // Opens the page; callers start it as a sequence of their own component.
    platform::Sequence OpenWebView(std::string address);
    // Closes the open page; nothing happens when none is open.
    void CloseWebView();
    bool IsOpen() const { return static_cast<bool>(_webViewObject); }

    // The margins in pixels: with scaling, a screen side divided by each value (0 gives 0).
    ViewMargin PixelMargins(int screenWidth, int screenHeight) const;
    // Every space written as "%20".
    static std::string EscapeSpaces(std::string address);
    // Whether a shipped page's relative name stays inside the assets folder.
    static bool IsShippedPageName(const std::string& name);

private:
    platform::GameObject* CreateView();
    bool CopyShippedPage(const std::string& address, std::string& loadedPath);

    platform::Ref<platform::GameObject> _webViewObject;
};
