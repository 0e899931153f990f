#include "platform/core/Fields.h"

namespace platform {

void FieldTraits<float>::Read(const nlohmann::json& in, float& field, FieldReadContext&) {
    if (!in.is_number())
        throw FieldError("expected a number, got " + JsonTypeName(in));
    field = in.get<float>();
}

void FieldTraits<int>::Read(const nlohmann::json& in, int& field, FieldReadContext&) {
    if (!in.is_number_integer())
        throw FieldError("expected an integer, got " + JsonTypeName(in));
    field = in.get<int>();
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
