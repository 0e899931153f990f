#pragma once

#include <string>

// How scores read on screen: plain digits below 1000, from there a leading space and the digits
// grouped in threes with commas (" 1,234,567").
class ScoreFormat {
public:
    static std::string Display(int score);
    static std::string Grouped(int value);
};
