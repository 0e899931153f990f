/*
 * Makes random tokens and SHA-256 digests with OpenSSL, both as lower-case hex.
 */
#include "pointsd/SecureRandom.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <vector>

namespace pointsd {
namespace {

std::string ToHex(const unsigned char* data, std::size_t size) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        // The high four bits come first, so the byte 0xa7 becomes "a7" and the text is twice as
        // long as the data.
        hex.push_back(kHex[data[i] >> 4]);
        hex.push_back(kHex[data[i] & 0x0f]);
    }
    return hex;
}

}  // namespace

std::string SecureRandom::Hex(std::size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    if (RAND_bytes(buffer.data(), static_cast<int>(buffer.size())) != 1)
        return "";
    return ToHex(buffer.data(), buffer.size());
}

std::string SecureRandom::Sha256Hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Empty means failure and cannot be mistaken for a digest, which has 64 characters.
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        return "";
    }
    return ToHex(digest, length);
}

}  // namespace pointsd
