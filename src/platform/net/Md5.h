#pragma once

#include <string>
#include <string_view>

namespace platform {

// MD5 digest (RFC 1321) of a text's bytes, as 32 lower-case hex digits.
class Md5 {
public:
    static std::string Hex(std::string_view text);
};

}  // namespace platform
