/*
 * Turns stored preferences into key and text pairs and writes them back. Capture() and Apply()
 * must agree on the keys and on how each is stored: the play count goes through Util, the high
 * scores straight through PlayerPrefs.
 */
#include "app/ReplayStartState.h"

#include <charconv>
#include <stdexcept>

#include "game/DataManager.h"
#include "game/Util.h"
#include "platform/prefs/PlayerPrefs.h"

namespace {

int ParseInt(const std::string& key, const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "12x", an empty text and a value too large for int are
    // refused.
    if (error != std::errc() || end != text.data() + text.size())
        throw std::runtime_error("replay file: stored value \"" + key + "\" is not a number");
    return value;
}

}  // namespace

ReplayStartState::Values ReplayStartState::Capture() {
    using platform::PlayerPrefs;
    // A key added here needs a branch in Apply(), which throws on keys it does not know.
    return {
        {DataManager::KEY_PLAYCOUNT, std::to_string(Util::LoadIntData(DataManager::KEY_PLAYCOUNT))},
        {DataManager::KEY_MAIN_HIGHSCORE,
         std::to_string(PlayerPrefs::GetInt(DataManager::KEY_MAIN_HIGHSCORE, 0))},
        {DataManager::KEY_MINI_HIGHSCORE,
         std::to_string(PlayerPrefs::GetInt(DataManager::KEY_MINI_HIGHSCORE, 0))},
    };
}

// Values are stored one by one, so entries before a bad one are already written when it throws.
void ReplayStartState::Apply(const Values& values) {
    for (const auto& [key, text] : values) {
        const int value = ParseInt(key, text);
        if (key == DataManager::KEY_PLAYCOUNT) {
            Util::SaveIntData(key, value);
        } else if (key == DataManager::KEY_MAIN_HIGHSCORE ||
                   key == DataManager::KEY_MINI_HIGHSCORE) {
            platform::PlayerPrefs::SetInt(key, value);
        } else {
            throw std::runtime_error("replay file: unknown stored value \"" + key + "\"");
        }
    }
}
