#pragma once

#include <optional>
#include <string_view>

namespace platform {

enum class SystemLanguage {
    Unknown,
    English,
    Japanese,
    Korean,
    ChineseSimplified,
    ChineseTraditional,
    French,
    German,
    Spanish,
    Italian,
    Portuguese,
    Russian,
};

// The language of a locale name such as "ja_JP.UTF-8", "en-US", "zh_TW" or "pt"; Unknown for
// "C", "POSIX", an empty name or a language not listed.
SystemLanguage LanguageFromLocale(std::string_view locale);
// "en", "ja", ... as given to --lang; nullopt for anything else.
std::optional<SystemLanguage> LanguageFromCode(std::string_view code);

}  // namespace platform
