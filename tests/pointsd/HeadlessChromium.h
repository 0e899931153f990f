#pragma once

#include <sys/types.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <deque>
#include <string>

namespace testing_support {

// Debian's Chromium without a window, on one phone-sized (540x960) tab, driven over its
// DevTools protocol on a pipe (no port to find or share). It trusts one certificate only, the
// one whose file it is given. Every wait has a time-out, after which the call throws
// std::runtime_error; the browser and everything it started are killed when it goes.
class HeadlessChromium {
public:
    static constexpr int kWidth = 540;
    static constexpr int kHeight = 960;

    // The `chromium` program on PATH ("" when it is not installed).
    static std::string Find();

    HeadlessChromium(const std::string& program, const std::string& profileDir,
                     const std::string& trustedCertificate);
    ~HeadlessChromium();
    HeadlessChromium(const HeadlessChromium&) = delete;
    HeadlessChromium& operator=(const HeadlessChromium&) = delete;

    // Loads an address and waits until the page has loaded; its HTTP status.
    int Open(const std::string& url);
    // Types `text` into the field matching a CSS selector, as a keyboard would.
    void Type(const std::string& selector, const std::string& text);
    // Clicks the element matching a CSS selector and waits for the page it leads to; its status.
    int ClickAndWait(const std::string& selector);
    // The value of a JavaScript expression on the page (a string, number or boolean).
    nlohmann::json Evaluate(const std::string& expression);
    // The text a reader sees on the page.
    std::string Text();
    // The `Accept-Language` that every request sends from now on.
    void SetLanguage(const std::string& language);
    // The whole page, 540 pixels wide and at least 960 high, as a PNG file.
    void Screenshot(const std::string& pngPath);

private:
    using Clock = std::chrono::steady_clock;

    // A tab of phone size on which every later call acts.
    void OpenTab();
    nlohmann::json Call(const std::string& method, const nlohmann::json& params, bool inTab = true);
    void WaitForEvent(const std::string& method);
    nlohmann::json Receive(Clock::time_point deadline);
    void Stop();
    int LoadedStatus();

    pid_t pid_ = -1;
    int toBrowser_ = -1;
    int fromBrowser_ = -1;
    std::string received_;
    std::deque<nlohmann::json> events_;
    int nextId_ = 1;
    std::string session_;
};

}  // namespace testing_support
