/*
 * Turns locale names and bare codes into a SystemLanguage through one table of two-letter codes,
 * looking at the rest of the name only for Chinese.
 */
#include "platform/device/SystemLanguage.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace platform {
namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    // std::tolower is undefined for negative values other than EOF, so the lambda takes each byte
    // as unsigned char.
    std::ranges::transform(out, out.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Codes must be lower case, because the lookup lowers its input before comparing.
constexpr std::array<std::pair<std::string_view, SystemLanguage>, 10> kCodes{{
    {"en", SystemLanguage::English},
    {"ja", SystemLanguage::Japanese},
    {"ko", SystemLanguage::Korean},
    {"zh", SystemLanguage::ChineseSimplified},
    {"fr", SystemLanguage::French},
    {"de", SystemLanguage::German},
    {"es", SystemLanguage::Spanish},
    {"it", SystemLanguage::Italian},
    {"pt", SystemLanguage::Portuguese},
    {"ru", SystemLanguage::Russian},
}};

}  // namespace

std::optional<SystemLanguage> LanguageFromCode(std::string_view code) {
    const std::string lower = Lower(code);
    for (const auto& [name, language] : kCodes) {
        if (lower == name)
            return language;
    }
    return std::nullopt;
}

SystemLanguage LanguageFromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier], or language-Script-REGION
    const std::string lower = Lower(locale);
    const size_t end = lower.find_first_of("_-.@");
    // Without a separator `end` is npos and the whole name is the language: "pt" stays "pt", while
    // "en_us.utf-8" gives "en".
    const std::string language = lower.substr(0, end);
    const auto found = LanguageFromCode(language);
    if (!found)
        return SystemLanguage::Unknown;
    if (*found != SystemLanguage::ChineseSimplified)
        return *found;
    // "zh_TW" leaves "tw" and "zh-Hant-HK" leaves "hant-hk", both traditional; "zh.UTF-8" leaves
    // "utf-8" and stays simplified. Only the start of the remainder counts, so "zh-Hans-HK" is
    // simplified too.
    const std::string rest = end == std::string::npos ? "" : lower.substr(end + 1);
    const bool traditional = rest.starts_with("tw") || rest.starts_with("hk") ||
                             rest.starts_with("mo") || rest.starts_with("hant");
    return traditional ? SystemLanguage::ChineseTraditional : SystemLanguage::ChineseSimplified;
}

}  // namespace platform
