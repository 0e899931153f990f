#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// Splits a UTF-8 text into the lines it is drawn in: at every "\n", and where a box width is
// given, wherever the next word would pass it. Words break at spaces; Japanese text (no
// spaces) breaks between any two characters; a word wider than the box breaks between
// characters. Spaces at a wrapped line's end are dropped.
class TextLayout {
public:
    using MeasureWidth = std::function<int(const std::string& utf8)>;

    static std::vector<std::string> BreakLines(const std::string& utf8, int boxWidth,
                                               const MeasureWidth& measure);
};

}  // namespace platform
