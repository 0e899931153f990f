#include "platform/core/Fields.h"

#include "platform/core/JsonRead.h"

namespace platform {

void FieldTraits<float>::Read(const nlohmann::json& in, float& field, FieldReadContext&) {
    const std::optional<float> number = JsonRead::Float(in);
    if (!number) {
        throw FieldError(in.is_number() ? "expected a finite number a float holds, got " + in.dump()
                                        : "expected a number, got " + JsonTypeName(in));
    }
    field = *number;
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

}  // namespace platform
