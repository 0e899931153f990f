#pragma once

#include <initializer_list>
#include <string>

#include "platform/core/Fields.h"

namespace platform {

// Reads the float members of a small JSON record field by field: unknown keys and non-numbers
// are errors, missing keys keep the value they had.
class JsonRecordReader {
public:
    JsonRecordReader(const nlohmann::json& in, const char* what,
                     std::initializer_list<const char*> keys);
    void Float(const char* key, float& value, FieldReadContext& context) const;

private:
    const nlohmann::json& in_;
};

}  // namespace platform
