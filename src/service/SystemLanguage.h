#pragma once

#include <optional>

// Whether the device's language is Japanese, from the locale of the environment (LANGUAGE,
// LC_ALL, LC_MESSAGES, LANG, first one set). A test may force the answer.
class SystemLanguage {
public:
    static bool IsJapanese();
    // An empty value returns to the environment's answer.
    static void Force(std::optional<bool> japanese);
};
