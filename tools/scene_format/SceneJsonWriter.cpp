/*
 * Turns an ordered JSON tree into text with one recursive walk that appends to a single string.
 * Write starts the walk at indent 0 and adds the final newline. Append picks a layout for each
 * value and calls itself for the members of objects and long arrays, while short number arrays,
 * scalars and empty containers use the library's compact dump.
 */
#include "SceneJsonWriter.h"

#include <algorithm>

namespace {

constexpr int kIndent = 2;
constexpr size_t kShortVectorMin = 2;
constexpr size_t kShortVectorMax = 4;

}  // namespace

std::string SceneJsonWriter::Write(const nlohmann::ordered_json& value) {
    std::string out;
    Append(value, 0, out);
    out += '\n';
    return out;
}

// Looks at size and element types alone, so Append tests is_array() first. [1, 2.5] passes; [7]
// and five numbers don't.
bool SceneJsonWriter::IsShortVector(const nlohmann::ordered_json& value) {
    return value.size() >= kShortVectorMin && value.size() <= kShortVectorMax &&
           std::all_of(value.begin(), value.end(),
                       [](const nlohmann::ordered_json& item) { return item.is_number(); });
}

void SceneJsonWriter::Append(const nlohmann::ordered_json& value, int indent, std::string& out) {
    // `indent` counts spaces, not levels. The opening bracket gets none, because the caller has
    // already begun the line.
    const std::string inner(static_cast<size_t>(indent + kIndent), ' ');
    if (value.is_object() && !value.empty()) {
        out += "{\n";
        for (auto it = value.begin(); it != value.end(); ++it) {
            // Dumping the key as a JSON string adds the quotes and escapes special characters.
            out += inner + nlohmann::ordered_json(it.key()).dump() + ": ";
            Append(it.value(), indent + kIndent, out);
            out += std::next(it) == value.end() ? "\n" : ",\n";
        }
        out += std::string(static_cast<size_t>(indent), ' ') + "}";
    } else if (value.is_array() && !value.empty() && IsShortVector(value)) {
        out += "[";
        for (size_t i = 0; i < value.size(); ++i)
            out += (i ? ", " : "") + value[i].dump();
        out += "]";
    } else if (value.is_array() && !value.empty()) {
        out += "[\n";
        for (size_t i = 0; i < value.size(); ++i) {
            out += inner;
            Append(value[i], indent + kIndent, out);
            out += i + 1 == value.size() ? "\n" : ",\n";
        }
        out += std::string(static_cast<size_t>(indent), ' ') + "]";
    } else {
        out += value.dump();
    }
}
