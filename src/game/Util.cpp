/*
 * Gathers small helpers for the game: random picks, rounding, text shortening, clearing of child
 * objects and stored values. The save and load helpers pass straight through to EncryptPrefs,
 * which works with the keys that SetEncryptBase installs from a settings file, so that call
 * belongs before the first access. The helpers in the unnamed namespace serve the text shortening
 * and the reading of that file.
 */
#include "game/Util.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "game/EncryptPrefs.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/core/SettingsSection.h"

namespace {

constexpr size_t kOmitLimit = 10;
constexpr size_t kOmitKeep = 5;
constexpr const char* kSecurityConfig = "config/security.json";

// Byte offset after `units` UTF-16 code units of a UTF-8 text, and the total unit count.
size_t Utf16Units(const std::string& text, size_t stopAfter, size_t* byteOffset) {
    size_t units = 0;
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The first byte gives the length of the UTF-8 character. Characters of four bytes lie
        // beyond the 16-bit range and take two UTF-16 units, the rest take one.
        const size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        const size_t weight = length == 4 ? 2 : 1;
        // Stops before a character that would pass the limit, so a surrogate pair is never split:
        // with a limit of 5, four letters and an emoji stop at 4 units.
        if (units + weight > stopAfter)
            break;
        units += weight;
        i += length;
    }
    // A text that breaks off inside its last character lets i run past the end, so the offset is
    // clamped.
    if (byteOffset)
        *byteOffset = std::min(i, text.size());
    return units;
}

// Reads {"privateKey": text, "keys": [five texts]} and installs it.
std::string ReadEncryptBase(const std::string& path) {
    nlohmann::json config;
    if (std::string error = platform::ReadSettingsFile(path, config); !error.empty())
        return error;
    try {
        platform::SettingsSection s(config, "");
        std::string privateKey;
        s.String("privateKey", privateKey);
        const nlohmann::json* list = s.Find("keys");
        s.RejectUnknown();
        std::array<std::string, EncryptPrefs::kKeyCount> keys;
        if (privateKey.empty())
            throw platform::SettingsError("field 'privateKey': expected a non-empty text");
        if (!list || !list->is_array() || list->size() != keys.size()) {
            throw platform::SettingsError("field 'keys': expected " + std::to_string(keys.size()) +
                                          " rotating keys");
        }
        for (size_t i = 0; i < keys.size(); ++i) {
            if (!(*list)[i].is_string() || (*list)[i].get_ref<const std::string&>().empty())
                throw platform::SettingsError("field 'keys': expected non-empty texts");
            keys[i] = (*list)[i].get<std::string>();
        }
        // Reached only when the private key and every listed key have passed the checks, so a
        // faulty file installs nothing.
        EncryptPrefs::SetKeys(privateKey, keys);
    } catch (const platform::SettingsError& e) {
        return path + ": " + e.what();
    }
    return "";
}

}  // namespace

void Util::WarningLog(const std::string& msg) {
    if (LogMode)
        platform::Log::Warning(msg);
}

int Util::GetRandomIndexByChanceArray(const std::vector<int>& array) {
    size_t index = 0;
    while (true) {
        // The entries are separate percent chances tried in turn, not weights. For {30, 70} a
        // round misses both with 0.7 * 0.3 = 0.21, so index 0 comes out about 38 times in 100 and
        // index 1 about 62. The loop ends only on a hit, so the array needs an entry above zero.
        if (platform::Random::Range(0, 100) < array[index])
            return static_cast<int>(index);
        index = (index + 1) % array.size();
    }
}

std::vector<int> Util::GetRandomPointX(int count, int max) {
    std::vector<int> points;
    for (int i = 0; i < max; ++i)
        points.push_back(i);
    // Random removal leaves distinct values in ascending order: count 2 and max 5 may give {1, 4}.
    // If count is at least max, the whole range is returned.
    while (static_cast<int>(points.size()) > count) {
        points.erase(points.begin() + platform::Random::Range(0, static_cast<int>(points.size())));
    }
    return points;
}

void Util::RemoveAllChild(platform::Transform& trans) {
    // Works on a copy of the list, so changes to the parent's children don't disturb the loop.
    const std::vector<platform::Transform*> children = trans.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        platform::GameObject& child = (*it)->gameObject();
        child.SetActive(false);
        platform::Destroy(&child);
    }
}

int Util::RoundToInt(float val) {
    const float up = std::ceil(val);
    // This is how far val lies above the integer below it, or 1 for a whole number. Halves go up,
    // also below zero: 2.5 gives 3, and -2.5 gives -2.
    const float f = 1.0f - (up - val);
    if (f == 0.0f)
        return static_cast<int>(std::trunc(val));
    return static_cast<int>(f >= 0.5f ? up : std::floor(val));
}

std::string Util::MakeStringOmit(const std::string& str) {
    // Ten units pass unchanged; eleven plain letters become the first five and three dots.
    if (Utf16Units(str, SIZE_MAX, nullptr) <= kOmitLimit)
        return str;
    size_t cut = 0;
    Utf16Units(str, kOmitKeep, &cut);
    return str.substr(0, cut) + "...";
}

void Util::SaveStringData(const std::string& key, const std::string& data) {
    EncryptPrefs::SetString(key, data);
}

std::string Util::LoadStringData(const std::string& key) {
    // The fallback is the text "0", not an empty one, so callers can't tell a missing entry from a
    // stored "0".
    return EncryptPrefs::GetString(key, "0");
}

void Util::SaveIntData(const std::string& key, int data) {
    EncryptPrefs::SetInt(key, data);
}

int Util::LoadIntData(const std::string& key) {
    return EncryptPrefs::GetInt(key, 0);
}

void Util::DeleteData(const std::string& key) {
    EncryptPrefs::DeleteKey(key);
}

std::string Util::SetEncryptBase() {
    return ReadEncryptBase(platform::Paths::Asset(kSecurityConfig));
}
