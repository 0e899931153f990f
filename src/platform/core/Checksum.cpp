/*
 * Folds a buffer into a 64-bit hash by xor and multiply.
 */
#include "platform/core/Checksum.h"

#include <cstring>

namespace platform {

uint64_t Checksum64(const void* data, size_t size) {
    constexpr uint64_t kPrime = 1099511628211ull;
    uint64_t hash = 14695981039346656037ull;
    const auto* bytes = static_cast<const unsigned char*>(data);
    size_t i = 0;
    // Twenty bytes make two words here and leave four for the byte loop.
    for (; i + sizeof(uint64_t) <= size; i += sizeof(uint64_t)) {
        uint64_t word = 0;
        // Copying allows `data` to have any alignment.
        std::memcpy(&word, bytes + i, sizeof(word));
        hash = (hash ^ word) * kPrime;
    }
    for (; i < size; ++i)
        hash = (hash ^ bytes[i]) * kPrime;
    return hash;
}

}  // namespace platform
