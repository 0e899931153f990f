/*
 * Answers questions about the device and opens web addresses. The language comes from an override
 * if one is set, otherwise from the environment variables, and last from SDL's preferred locales.
 * OpenURL checks an address first, logs a shortened form and then hands it to the installed opener
 * or the system browser. The override and the opener live in function-local statics, shared by the
 * whole process and empty until set.
 */
#include "platform/device/Device.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Screen.h"
#include "platform/device/Haptics.h"

namespace platform {
namespace {

std::optional<SystemLanguage>& Override() {
    static std::optional<SystemLanguage> language;
    return language;
}

Device::UrlOpener& Opener() {
    static Device::UrlOpener opener;
    return opener;
}

SystemLanguage FromPreferredLocales() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales)
        return SystemLanguage::Unknown;
    SystemLanguage found = SystemLanguage::Unknown;
    // SDL ends the list with an entry whose language is null; the first language recognised wins.
    // The list belongs to the caller and is released in one call below.
    for (const SDL_Locale* l = locales; l->language && found == SystemLanguage::Unknown; ++l) {
        found = LanguageFromLocale(l->country ? std::string(l->language) + "_" + l->country
                                              : std::string(l->language));
    }
    SDL_free(locales);
    return found;
}

// The address for the log: its path, query or fragment may carry a sign-in token, so only the
// scheme and host are kept.
std::string_view SchemeAndHost(std::string_view url) {
    const size_t scheme = url.find("://");
    const size_t hostStart = scheme == std::string_view::npos ? 0 : scheme + 3;
    // The search starts behind "://" so that its slashes are not taken for the start of the path.
    const size_t cut = url.find_first_of("/?#", hostStart);
    return cut == std::string_view::npos ? url : url.substr(0, cut);
}

bool OpenWithSystemBrowser(const std::string& url) {
    // Zero means that the request was passed on, not that the page loaded.
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Warning("Device::OpenURL() - the browser could not be started: {}", SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace

int Device::screenWidth() {
    return Screen::width();
}
int Device::screenHeight() {
    return Screen::height();
}

SystemLanguage Device::systemLanguage() {
    return Override().value_or(DetectLanguage());
}

void Device::SetLanguageOverride(std::optional<SystemLanguage> language) {
    Override() = language;
}

SystemLanguage Device::DetectLanguage() {
    // The POSIX order: LC_ALL wins over LC_MESSAGES, which wins over LANG.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value)
            continue;
        // A set but unrecognised value does not end the search; the next variable is tried.
        const SystemLanguage language = LanguageFromLocale(value);
        if (language != SystemLanguage::Unknown)
            return language;
    }
    return FromPreferredLocales();
}

void Device::Vibrate() {
    if (!Haptics::Rumble(0.75f, 400))
        Log::Info("Device::Vibrate() - no vibrator; buzz");
}

bool Device::IsWebAddress(std::string_view url) {
    size_t schemeEnd = 0;
    for (std::string_view scheme : {"http://", "https://"}) {
        if (url.size() >= scheme.size() &&
            std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
                // Only the address's letters are lowered, the schemes being lowercase already, so
                // HTTPS matches too. The unsigned cast is needed because tolower is undefined for
                // most negative values.
                return a == static_cast<char>(std::tolower(static_cast<unsigned char>(b)));
            })) {
            schemeEnd = scheme.size();
        }
    }
    if (schemeEnd == 0 || schemeEnd == url.size())
        return false;
    const char hostStart = url[schemeEnd];
    if (hostStart == '/' || hostStart == '?' || hostStart == '#')
        return false;
    return std::ranges::none_of(url, [](char c) {
        // Rejects spaces and control characters. Without the cast, UTF-8 bytes from 0x80 up would
        // be negative where char is signed and be rejected as well.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

bool Device::OpenURL(const std::string& url) {
    if (!IsWebAddress(url)) {
        Log::Warning("Device::OpenURL() - refused, not an http(s) address: {}", SchemeAndHost(url));
        return false;
    }
    const bool cut = SchemeAndHost(url).size() != url.size();
    Log::Info("Device::OpenURL() - {}{}", SchemeAndHost(url), cut ? "/..." : "");
    return Opener() ? Opener()(url) : OpenWithSystemBrowser(url);
}

// An empty opener brings the system browser back.
void Device::SetUrlOpener(UrlOpener opener) {
    Opener() = std::move(opener);
}

const std::string& Device::dataFolder() {
    return Paths::Data();
}
const std::string& Device::assetsFolder() {
    return Paths::Assets();
}

}  // namespace platform
