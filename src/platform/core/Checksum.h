#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// FNV-1a over 64-bit words (the last bytes one at a time): a quick check that cached bytes are
// the ones written, or a key for them. Not for anything an attacker chooses.
uint64_t Checksum64(const void* data, size_t size);

}  // namespace platform
