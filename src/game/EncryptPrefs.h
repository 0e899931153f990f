#pragma once

#include <array>
#include <string>

// Preference values with a check value beside them, so a value edited by hand reads as the
// caller's default. The value stays in plain form under its own key; beside it go
// key + "_encryption_check" (MD5 hex of the check text) and key + "_used_key" (which of the five
// rotating keys made it).
class EncryptPrefs {
public:
    static constexpr int kKeyCount = 5;

    // Installs the private key and the rotating key set; must run before the first use.
    static void SetKeys(std::string privateKey, std::array<std::string, kKeyCount> keys);
    static bool HasKeys();

    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);

    static std::string Md5(const std::string& strToEncrypt);
    static void SaveEncryption(const std::string& key, const std::string& type,
                               const std::string& value);
    static bool CheckEncryption(const std::string& key, const std::string& type,
                                const std::string& value);
    // The protected text of a float: floor(value * 1000) with up to 7 significant digits.
    static std::string FloatText(float value);

private:
    static std::string CheckText(const std::string& type, int index, const std::string& value);
};
