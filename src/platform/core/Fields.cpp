/*
 * Converts basic field values from JSON, and floats back to it, for scene data. Each reader checks
 * the value first and throws a FieldError saying what was expected and what came, so a refused
 * value leaves the field unchanged.
 */
#include "platform/core/Fields.h"

#include <charconv>
#include <cmath>

namespace platform {
namespace {

// Whole numbers up to 2^24 are written without a fraction (every float beyond is whole too, but
// its digits are shorter in exponent form).
constexpr float kLargestWrittenWhole = 16777216.0f;

}  // namespace

void FieldTraits<float>::Read(const nlohmann::json& in, float& field, FieldReadContext&) {
    const std::optional<float> number = JsonRead::Float(in);
    if (!number) {
        // A number that was refused is shown as written; anything else is described by its type.
        throw FieldError(in.is_number() ? "expected a finite number a float holds, got " + in.dump()
                                        : "expected a number, got " + JsonTypeName(in));
    }
    field = *number;
}

nlohmann::json FieldTraits<float>::Write(const float& field) {
    // As an integer, -0.0 would lose its sign, so it takes the digit path below.
    const bool negativeZero = field == 0.0f && std::signbit(field);
    if (std::fabs(field) <= kLargestWrittenWhole && field == std::trunc(field) && !negativeZero)
        return static_cast<long long>(field);
    char digits[32];
    const char* end = std::to_chars(digits, digits + sizeof(digits), field).ptr;
    // Files are read as doubles and then narrowed: the short form is kept only when that path
    // gives back this float.
    double shortest = 0.0;
    // Writes 0.1f as 0.1 instead of the long decimal its exact double value would give; 3.0f has
    // already left as 3.
    std::from_chars(digits, end, shortest);
    if (static_cast<float>(shortest) == field)
        return shortest;
    // Widening a float to double is exact, so this fallback reads back as the same float.
    return static_cast<double>(field);
}

void FieldTraits<int>::Read(const nlohmann::json& in, int& field, FieldReadContext&) {
    const std::optional<long long> number = JsonRead::Integer(in);
    if (!number) {
        throw FieldError(in.is_number() ? "expected an integer that an int holds, got " + in.dump()
                                        : "expected an integer, got " + JsonTypeName(in));
    }
    field = static_cast<int>(*number);
}

void FieldTraits<bool>::Read(const nlohmann::json& in, bool& field, FieldReadContext&) {
    // Nothing is converted: 1 or "true" is refused.
    if (!in.is_boolean())
        throw FieldError("expected true or false, got " + JsonTypeName(in));
    field = in.get<bool>();
}

void FieldTraits<std::string>::Read(const nlohmann::json& in, std::string& field,
                                    FieldReadContext&) {
    if (!in.is_string())
        throw FieldError("expected a string, got " + JsonTypeName(in));
    field = in.get<std::string>();
}

// For the names Force and Impulse, the string "Push" gives: unknown value "Push", expected one of
// Force, Impulse.
FieldError UnknownEnumValue(const nlohmann::json& in, const std::vector<std::string_view>& names) {
    std::string choices;
    for (const std::string_view name : names)
        choices += (choices.empty() ? "" : ", ") + std::string(name);
    if (in.is_string() || in.is_number())
        return FieldError("unknown value " + in.dump() + ", expected one of " + choices);
    return FieldError("expected one of " + choices + ", got " + JsonTypeName(in));
}

}  // namespace platform
