/*
 * Runs the line breaker on a table of texts with a fake measuring function in place of a font, so
 * the expected breaks follow from counting characters. A box width of 0 means no wrapping, though
 * newlines still split.
 */
#include "platform/text/TextLayout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace platform {
namespace {

// Every character (UTF-8 sequence) is 10 pixels wide.
int TenPerCharacter(const std::string& s) {
    int count = 0;
    for (unsigned char c : s) {
        // Bytes of the form 10xxxxxx continue a character and are skipped, so "ベスト" counts 3 for
        // its 9 bytes and measures 30.
        if ((c & 0xC0) != 0x80)
            ++count;
    }
    return count * 10;
}

struct BreakCase {
    const char* name;
    std::string text;
    int boxWidth;
    std::vector<std::string> lines;
};

void PrintTo(const BreakCase& c, std::ostream* os) {
    *os << c.name;
}

class TextLayoutBreaks : public ::testing::TestWithParam<BreakCase> {};

TEST_P(TextLayoutBreaks, SplitsAsExpected) {
    const BreakCase& c = GetParam();
    EXPECT_EQ(TextLayout::BreakLines(c.text, c.boxWidth, TenPerCharacter), c.lines);
}

// "hello big" is 9 characters, 90 pixels, and still fits a box of 90. The space at a wrap belongs
// to neither line, and empty text yields one empty line rather than none.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextLayoutBreaks,
    ::testing::Values(
        BreakCase{"Empty", "", 0, {""}},
        BreakCase{"NewlinesWithoutBox", "MINI\nGAME", 0, {"MINI", "GAME"}},
        BreakCase{"BlankLineKept", "A\n\nB", 0, {"A", "", "B"}},
        BreakCase{"CarriageReturnDropped", "A\r\nB", 0, {"A", "B"}},
        BreakCase{"NoBoxNoWrap", "hello big world", 0, {"hello big world"}},
        BreakCase{"WrapsAtSpaces", "hello big world", 90, {"hello big", "world"}},
        BreakCase{"ExactFitStays", "hello big", 90, {"hello big"}},
        BreakCase{"LongWordBreaksBetweenLetters", "abcdefghij", 40, {"abcd", "efgh", "ij"}},
        BreakCase{"JapaneseBreaksBetweenCharacters", "ベストスコア", 30, {"ベスト", "スコア"}},
        BreakCase{"MixedScripts", "AB ベスト", 30, {"AB", "ベスト"}},
        BreakCase{"WrapInsideEachParagraph", "aa bb\ncc dd", 20, {"aa", "bb", "cc", "dd"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
