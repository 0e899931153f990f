/*
 * Stores preferences with a check value and returns the caller's default when the two do not
 * agree. Each setter writes the plain value, then SaveEncryption writes a hash and the index of
 * the key used; each getter reads the value back and has CheckEncryption rebuild the same hash.
 * Setter and getter must therefore turn a value into the same text, with the same type word.
 */
#include "game/EncryptPrefs.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/net/Md5.h"
#include "platform/prefs/PlayerPrefs.h"

namespace {

// The suffixes and type words are part of what is saved: change one and values already stored read
// as defaults.
constexpr const char* kCheckSuffix = "_encryption_check";
constexpr const char* kIndexSuffix = "_used_key";
constexpr const char* kInt = "int";
constexpr const char* kFloat = "float";
constexpr const char* kString = "string";

struct KeySet {
    std::string privateKey;
    std::array<std::string, EncryptPrefs::kKeyCount> keys;
    bool installed = false;
};

KeySet& Installed() {
    // Built on the first call, so it is ready even for code that runs during static
    // initialisation.
    static KeySet set;
    return set;
}

}  // namespace

using platform::PlayerPrefs;

void EncryptPrefs::SetKeys(std::string privateKey, std::array<std::string, kKeyCount> keys) {
    // Replaces the whole set; values saved under different keys then fail their check.
    Installed() = {std::move(privateKey), std::move(keys), true};
}

bool EncryptPrefs::HasKeys() {
    return Installed().installed;
}

std::string EncryptPrefs::Md5(const std::string& strToEncrypt) {
    return platform::Md5::Hex(strToEncrypt);
}

std::string EncryptPrefs::CheckText(const std::string& type, int index, const std::string& value) {
    const KeySet& set = Installed();
    if (!set.installed) {
        platform::Log::Warning("EncryptPrefs::CheckText() - the key set is not installed");
    }
    // For an int of 50 saved with index 2, the text is "int", the private key, keys[2] and "50",
    // joined by underscores. The type word keeps an int 50 from passing as the string "50".
    return type + "_" + set.privateKey + "_" + set.keys[static_cast<size_t>(index)] + "_" + value;
}

void EncryptPrefs::SaveEncryption(const std::string& key, const std::string& type,
                                  const std::string& value) {
    const int index = platform::Random::Range(0, kKeyCount);
    PlayerPrefs::SetString(key + kCheckSuffix, Md5(CheckText(type, index, value)));
    // The index is drawn at random for each save, so it has to be stored for the check to find the
    // same key.
    PlayerPrefs::SetInt(key + kIndexSuffix, index);
}

bool EncryptPrefs::CheckEncryption(const std::string& key, const std::string& type,
                                   const std::string& value) {
    const int index = PlayerPrefs::GetInt(key + kIndexSuffix, 0);
    // The stored index may hold any number, and CheckText uses it on the array without a test of
    // its own.
    if (index < 0 || index >= kKeyCount)
        return false;
    if (!PlayerPrefs::HasKey(key + kCheckSuffix))
        return false;
    return PlayerPrefs::GetString(key + kCheckSuffix) == Md5(CheckText(type, index, value));
}

std::string EncryptPrefs::FloatText(float value) {
    char text[32];
    // 1.2345 becomes "1234". Longer results are rounded, so 12345.678 gives "1.234568E+07" and
    // close neighbours share one text.
    std::snprintf(text, sizeof text, "%.7G", std::floor(static_cast<double>(value) * 1000.0));
    return text;
}

void EncryptPrefs::SetInt(const std::string& key, int value) {
    PlayerPrefs::SetInt(key, value);
    SaveEncryption(key, kInt, std::to_string(value));
}

void EncryptPrefs::SetFloat(const std::string& key, float value) {
    PlayerPrefs::SetFloat(key, value);
    SaveEncryption(key, kFloat, FloatText(value));
}

void EncryptPrefs::SetString(const std::string& key, const std::string& value) {
    PlayerPrefs::SetString(key, value);
    SaveEncryption(key, kString, value);
}

int EncryptPrefs::GetInt(const std::string& key, int defaultValue) {
    const int value = PlayerPrefs::GetInt(key, 0);
    return CheckEncryption(key, kInt, std::to_string(value)) ? value : defaultValue;
}

float EncryptPrefs::GetFloat(const std::string& key, float defaultValue) {
    const float value = PlayerPrefs::GetFloat(key, 0.0f);
    return CheckEncryption(key, kFloat, FloatText(value)) ? value : defaultValue;
}

std::string EncryptPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    const std::string value = PlayerPrefs::GetString(key, "");
    return CheckEncryption(key, kString, value) ? value : defaultValue;
}

bool EncryptPrefs::HasKey(const std::string& key) {
    // Looks for the value alone, so this can be true while a getter still returns the default.
    return PlayerPrefs::HasKey(key);
}

void EncryptPrefs::DeleteKey(const std::string& key) {
    PlayerPrefs::DeleteKey(key);
    PlayerPrefs::DeleteKey(key + kCheckSuffix);
    PlayerPrefs::DeleteKey(key + kIndexSuffix);
}
