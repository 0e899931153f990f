#pragma once

#include <string>
#include <vector>

namespace platform {
class Transform;
}

// Static helpers offered to the whole game.
class Util {
public:
    // Warnings are written while this is true.
    static inline bool LogMode = true;

    static void WarningLog(const std::string& msg);

    // Walks the percentages from index 0, drawing 0..99 at each visit and wrapping around,
    // until a draw is below the entry. Needs at least one positive entry.
    static int GetRandomIndexByChanceArray(const std::vector<int>& array);
    // `count` distinct indices below `max`, ascending.
    static std::vector<int> GetRandomPointX(int count, int max);
    static void RemoveAllChild(platform::Transform& trans);
    // Halves round up: 2.5 -> 3, -2.5 -> -2.
    static int RoundToInt(float val);
    // At most 10 text units stay as they are; longer texts keep 5 and gain "...".
    static std::string MakeStringOmit(const std::string& str);

    static void SaveStringData(const std::string& key, const std::string& data);
    static std::string LoadStringData(const std::string& key);
    static void SaveIntData(const std::string& key, int data);
    static int LoadIntData(const std::string& key);
    static void DeleteData(const std::string& key);
    // Installs the tamper-check key set from assets/config/security.json; returns "" or the
    // error naming the file and the field (the key set is then left as it was).
    static std::string SetEncryptBase();
};
