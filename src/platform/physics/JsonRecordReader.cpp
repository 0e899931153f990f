/*
 * Checks the keys of a JSON object on construction, then reads floats from it on request, with
 * failures thrown as FieldError. It keeps a reference, so the JSON must outlive the reader.
 */
#include "platform/physics/JsonRecordReader.h"

#include <algorithm>
#include <string_view>

namespace platform {

JsonRecordReader::JsonRecordReader(const nlohmann::json& in, const char* what,
                                   std::initializer_list<const char*> keys)
    : in_(in) {
    if (!in.is_object()) {
        throw FieldError(std::string("expected a ") + what + " object, got " + JsonTypeName(in));
    }
    // Since missing keys are allowed, a misspelt one would otherwise go unnoticed.
    for (const auto& item : in.items()) {
        const bool known =
            std::any_of(keys.begin(), keys.end(), [&](const char* k) { return item.key() == k; });
        if (!known)
            throw FieldError(std::string("unknown ") + what + " key '" + item.key() + "'");
    }
}

void JsonRecordReader::Float(const char* key, float& value, FieldReadContext& context) const {
    if (!in_.contains(key))
        return;
    // Rethrown with the key in front, so the message names the member at fault.
    try {
        FieldTraits<float>::Read(in_[key], value, context);
    } catch (const FieldError& e) {
        throw FieldError(std::string(key) + ": " + e.what());
    }
}

}  // namespace platform
