/*
 * Answers from the forced value if there is one, else from the environment.
 */
#include "service/SystemLanguage.h"

#include <cstdlib>
#include <string_view>

namespace {

std::optional<bool>& Forced() {
    static std::optional<bool> forced;
    return forced;
}

}  // namespace

bool SystemLanguage::IsJapanese() {
    if (Forced())
        return *Forced();
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first non-empty variable decides alone: "ja_JP.UTF-8" gives true, while LANGUAGE
        // "en:ja" gives false whatever LANG says.
        if (value && *value)
            return std::string_view(value).substr(0, 2) == "ja";
    }
    return false;
}

void SystemLanguage::Force(std::optional<bool> japanese) {
    Forced() = japanese;
}
