#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pointsd {

// Secrets from the operating system's cryptographic generator, and the digest under which the
// server stores them (a leaked database then gives no usable key or sign-in address).
class SecureRandom {
public:
    // `bytes` random bytes as lower-case hex; empty when the generator fails.
    static std::string Hex(std::size_t bytes);
    static std::string Sha256Hex(std::string_view text);
};

}  // namespace pointsd
