#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/device/SystemLanguage.h"

namespace platform {

// The phone's services as the game sees them: screen size, language, vibration, the browser,
// and the data and assets folders.
class Device {
public:
    static int screenWidth();
    static int screenHeight();

    // The override when one is set (--lang), else the system's: LC_ALL, LC_MESSAGES, LANG, then
    // the platform's preferred locales. Unknown when none names a known language.
    static SystemLanguage systemLanguage();
    static void SetLanguageOverride(std::optional<SystemLanguage> language);
    // The language of the environment and platform locales alone, without the override.
    static SystemLanguage DetectLanguage();

    // A short vibration where the device has a vibrator (haptics), else a line in the log.
    static void Vibrate();

    // Opens an http or https address in the system browser (never through a shell). Any other
    // address is refused with a warning. Returns whether the browser was asked to open it.
    static bool OpenURL(const std::string& url);
    // Whether OpenURL accepts the address: http:// or https://, a host, no spaces or controls.
    static bool IsWebAddress(std::string_view url);
    // Replaces the browser (tests, headless runs); empty restores the system browser.
    using UrlOpener = std::function<bool(const std::string& url)>;
    static void SetUrlOpener(UrlOpener opener);

    static const std::string& dataFolder();
    static const std::string& assetsFolder();
};

}  // namespace platform
