/*
 * Parses form bodies and cookie headers into name and value fields and looks fields up by name.
 * Both parsers share one splitter and differ in the separator and in how they treat each part:
 * forms are percent-decoded, cookies only trimmed.
 */
#include "pointsd/HttpFields.h"

namespace pointsd {
namespace {

// Returns -1 for a character that is no hex digit, which Decode uses to spot a broken escape.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Percent-decoding with '+' as a space; a broken escape is kept as it is.
std::string Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            // For %41 this gives 4 * 16 + 1 = 65, the letter A. The two digits are then skipped.
            out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Strips spaces only, not tabs, and returns a view into the caller's text.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// Calls add for each piece that has an equals sign and drops the others. The first one divides the
// piece, so a=b=c gives the name a and the value b=c.
template <typename Add>
void Split(std::string_view text, char separator, Add add) {
    while (!text.empty()) {
        std::size_t end = text.find(separator);
        std::string_view pair = text.substr(0, end);
        std::size_t equals = pair.find('=');
        if (equals != std::string_view::npos)
            add(pair.substr(0, equals), pair.substr(equals + 1));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
}

}  // namespace

HttpFields::Fields HttpFields::ParseForm(std::string_view body) {
    Fields fields;
    Split(body, '&', [&](std::string_view name, std::string_view value) {
        // Decoding comes after splitting, so an escaped & or = stays inside its value. On a
        // repeated name the first value wins: a=1&a=2 gives 1.
        fields.try_emplace(Decode(name), Decode(value));
    });
    return fields;
}

HttpFields::Fields HttpFields::ParseCookies(std::string_view header) {
    Fields fields;
    Split(header, ';', [&](std::string_view name, std::string_view value) {
        // Trimming removes the space that usually follows each semicolon, which would otherwise
        // become part of the next name.
        fields.try_emplace(std::string(Trim(name)), std::string(Trim(value)));
    });
    return fields;
}

// A missing field and an empty one both give an empty string; callers that must tell them apart
// have to search the fields themselves.
std::string HttpFields::Get(const Fields& fields, std::string_view name) {
    auto found = fields.find(name);
    return found == fields.end() ? "" : found->second;
}

}  // namespace pointsd
