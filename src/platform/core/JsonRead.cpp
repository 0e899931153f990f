/*
 * Parses JSON text under a nesting limit and converts numbers only when the receiving type can
 * hold them. Parse turns JSON errors into a returned text, while the number readers answer with an
 * empty optional. Float builds on Double, so both share the type and finiteness checks.
 */
#include "platform/core/JsonRead.h"

#include <cfloat>
#include <cmath>

#include "platform/core/FileBytes.h"

namespace platform {
namespace {

// Thrown by the parse callback and caught in Parse; it is not a JSON exception, so it gets its own
// message.
struct TooDeep {};

}  // namespace

std::string JsonRead::Parse(std::string_view text, nlohmann::json& out) {
    // The parser itself keeps its stack on the heap; the callback stops it before the tree
    // grows deeper than the code that walks it can follow.
    const nlohmann::json::parser_callback_t limit = [](int depth, nlohmann::json::parse_event_t,
                                                       nlohmann::json&) {
        // Returning false would only discard the value and let parsing go on, so an exception is
        // what stops it.
        if (depth > kMaxDepth)
            throw TooDeep{};
        return true;
    };
    try {
        out = nlohmann::json::parse(text, limit);
    } catch (const TooDeep&) {
        return "nested deeper than " + std::to_string(kMaxDepth) + " levels";
    } catch (const nlohmann::json::exception& e) {
        return e.what();
    }
    return "";
}

bool JsonRead::ReadFile(const std::string& path, std::string& text) {
    std::optional<std::string> bytes = FileBytes::Read(path);
    if (!bytes)
        return false;
    text = std::move(*bytes);
    return true;
}

std::optional<double> JsonRead::Double(const nlohmann::json& value) {
    if (!value.is_number())
        return std::nullopt;
    const double number = value.get<double>();
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

std::optional<float> JsonRead::Float(const nlohmann::json& value) {
    const std::optional<double> number = Double(value);
    // The range is tested before the cast, because converting an out-of-range double to float is
    // undefined. 1e39 is refused here.
    if (!number || std::fabs(*number) > static_cast<double>(FLT_MAX))
        return std::nullopt;
    return static_cast<float>(*number);
}

std::optional<long long> JsonRead::Integer(const nlohmann::json& value, long long min,
                                           long long max) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<unsigned long long>();
        // Without this test, 2^64 - 1 would become -1 in the cast and could pass the range check
        // below.
        if (number > static_cast<unsigned long long>(LLONG_MAX))
            return std::nullopt;
        const auto signedNumber = static_cast<long long>(number);
        if (signedNumber < min || signedNumber > max)
            return std::nullopt;
        return signedNumber;
    }
    // Negative integers go on from here; floating-point values stop, even whole ones such as 3.0.
    if (!value.is_number_integer())
        return std::nullopt;
    const auto number = value.get<long long>();
    if (number < min || number > max)
        return std::nullopt;
    return number;
}

}  // namespace platform
