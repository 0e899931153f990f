/*
 * Turns an integer into display text. Display picks the form and leaves the commas to Grouped,
 * which can also be called alone.
 */
#include "ui/ScoreFormat.h"

#include <cstdlib>

namespace {
constexpr int kGroupFrom = 1000;
}

std::string ScoreFormat::Display(int score) {
    if (score < kGroupFrom)
        return std::to_string(score);
    return " " + Grouped(score);
}

std::string ScoreFormat::Grouped(int value) {
    // Widened before taking the magnitude, since the lowest int has no positive int counterpart.
    const std::string digits = std::to_string(std::llabs(static_cast<long long>(value)));
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // True when the digits left are a multiple of three: 1234567 gets commas before 2 and 5.
        if (i != 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}
