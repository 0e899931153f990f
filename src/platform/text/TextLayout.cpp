/*
 * Splits UTF-8 text into the lines to draw. BreakLines cuts it at line feeds and, given a box
 * width, passes each paragraph to WrapParagraph, which fills lines greedily with pieces from
 * SplitBreakables and goes down to single characters for a piece too wide for a line of its own.
 * Widths come from the caller's measure function, so nothing here depends on a font.
 */
#include "platform/text/TextLayout.h"

#include <algorithm>
#include <cstddef>

namespace platform {
namespace {

// Byte length of the UTF-8 sequence starting with `lead` (1 for stray continuation bytes).
std::size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// Characters from U+3000 on (CJK punctuation, kana, ideographs, full-width forms) may be
// broken before and after.
bool IsWideLead(unsigned char lead) {
    // Lead byte 0xE3 starts at U+3000 and higher lead bytes begin higher code points, so one
    // comparison is enough.
    return lead >= 0xE3;
}

std::vector<std::string> SplitCharacters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        // Cut to the bytes left, so a sequence truncated at the end of the text is not read past
        // it.
        const std::size_t n =
            std::min(SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// Pieces between which a line may break: a word with its trailing spaces, or one wide character.
std::vector<std::string> SplitBreakables(const std::string& paragraph) {
    std::vector<std::string> pieces;
    std::string current;
    bool afterSpace = false;
    for (const std::string& ch : SplitCharacters(paragraph)) {
        const bool wide = IsWideLead(static_cast<unsigned char>(ch[0]));
        const bool space = ch == " ";
        // A run of spaces stays with the word before it: "a  b" gives "a  " and "b".
        if (!current.empty() && (wide || (afterSpace && !space))) {
            pieces.push_back(current);
            current.clear();
        }
        current += ch;
        afterSpace = space;
        if (wide) {
            pieces.push_back(current);
            current.clear();
        }
    }
    if (!current.empty())
        pieces.push_back(current);
    return pieces;
}

std::string TrimTrailingSpaces(std::string line) {
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

void WrapParagraph(const std::string& paragraph, int boxWidth,
                   const TextLayout::MeasureWidth& measure, std::vector<std::string>& lines) {
    std::string line;
    auto fits = [&](const std::string& candidate) {
        // Trailing spaces do not count, as they would be dropped if the line ended here.
        return measure(TrimTrailingSpaces(candidate)) <= boxWidth;
    };
    for (const std::string& piece : SplitBreakables(paragraph)) {
        if (fits(line + piece)) {
            line += piece;
            continue;
        }
        // The line is empty when the first piece alone is too wide; pushing it would add a blank
        // line.
        if (!line.empty())
            lines.push_back(TrimTrailingSpaces(line));
        line.clear();
        if (fits(piece)) {
            line = piece;
            continue;
        }
        for (const std::string& ch : SplitCharacters(piece)) {
            // A character wider than the box still gets a line of its own.
            if (!line.empty() && !fits(line + ch)) {
                lines.push_back(TrimTrailingSpaces(line));
                line.clear();
            }
            line += ch;
        }
    }
    // Pushed even when empty, so that a blank paragraph keeps its line.
    lines.push_back(TrimTrailingSpaces(line));
}

}  // namespace

std::vector<std::string> TextLayout::BreakLines(const std::string& utf8, int boxWidth,
                                                const MeasureWidth& measure) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = utf8.find('\n', start);
        std::string paragraph = utf8.substr(start, end == std::string::npos ? end : end - start);
        if (!paragraph.empty() && paragraph.back() == '\r')
            paragraph.pop_back();
        if (boxWidth > 0) {
            WrapParagraph(paragraph, boxWidth, measure, lines);
        } else {
            lines.push_back(paragraph);
        }
        // Text ending in a line feed yields a last empty line: "a\n" gives "a" and "".
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

}  // namespace platform
