/*
 * Computes an MD5 digest of a text held in memory. Md5::Hex feeds the whole 64-byte blocks
 * straight to a Digest, then builds the padded end in a local buffer and feeds that as well. The
 * Digest carries four state words from block to block, so blocks have to go in in text order and
 * its Hex is read after the last one.
 */
#include "platform/net/Md5.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace platform {
namespace {

// Per-step additive constants: floor(abs(sin(i + 1)) * 2^32).
constexpr std::array<std::uint32_t, 64> kSine = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Left-rotation amounts, four per round.
constexpr std::array<int, 16> kShift = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};

constexpr std::size_t kBlockBytes = 64;
// The bit length takes the last 8 bytes of the final block.
constexpr std::size_t kLengthOffset = kBlockBytes - 8;

std::uint32_t RotateLeft(std::uint32_t x, int bits) {
    // bits has to be from 1 to 31, since shifting a 32-bit value by 32 is undefined; the amounts
    // in kShift run from 4 to 23.
    return (x << bits) | (x >> (32 - bits));
}

std::uint32_t LoadLittleEndian(const unsigned char* bytes) {
    // Building the word byte by byte gives the same value on any host and needs no alignment:
    // bytes 01 02 03 04 become 0x04030201.
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

// The round's nonlinear function of three state words.
std::uint32_t Mix(int round, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    switch (round) {
        case 0:
            return (b & c) | (~b & d);
        case 1:
            return (d & b) | (~d & c);
        case 2:
            return b ^ c ^ d;
        default:
            return c ^ (b | ~d);
    }
}

// Which of the block's 16 words step i of the round reads.
int WordIndex(int round, int i) {
    // Each formula reaches all 16 words once per round, as 5, 3 and 7 share no factor with 16.
    // Round 1 starts with words 1, 6, 11 and 0.
    switch (round) {
        case 0:
            return i;
        case 1:
            return (5 * i + 1) % 16;
        case 2:
            return (3 * i + 5) % 16;
        default:
            return (7 * i) % 16;
    }
}

class Digest {
public:
    void Block(const unsigned char* block) {
        std::uint32_t words[16];
        for (int i = 0; i < 16; ++i)
            words[i] = LoadLittleEndian(block + 4 * i);
        std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
        for (int i = 0; i < 64; ++i) {
            const int round = i / 16;
            // Unsigned overflow wraps modulo 2^32, which the algorithm relies on.
            const std::uint32_t sum =
                a + Mix(round, b, c, d) + kSine[i] + words[WordIndex(round, i)];
            a = d;
            d = c;
            c = b;
            // b changes last, after c has taken its old value; the rotated sum is added to that
            // same old value. Step 17 is in round 1 and rotates by kShift[5], which is 9.
            b += RotateLeft(sum, kShift[round * 4 + i % 4]);
        }
        state_[0] += a;
        state_[1] += b;
        state_[2] += c;
        state_[3] += d;
    }

    // The state words' bytes in little-endian order, as hex.
    std::string Hex() const {
        static constexpr char kHex[] = "0123456789abcdef";
        std::string hex;
        hex.reserve(32);
        for (std::uint32_t word : state_) {
            for (int byte = 0; byte < 4; ++byte) {
                // Lowest byte first, so a word of 0x67452301 is written as 01234567.
                const unsigned value = (word >> (8 * byte)) & 0xff;
                hex.push_back(kHex[value >> 4]);
                hex.push_back(kHex[value & 0x0f]);
            }
        }
        return hex;
    }

private:
    std::array<std::uint32_t, 4> state_ = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
};

}  // namespace

std::string Md5::Hex(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t whole = text.size() - text.size() % kBlockBytes;
    Digest digest;
    for (std::size_t at = 0; at < whole; at += kBlockBytes)
        digest.Block(bytes + at);

    // The rest, a 1 bit, zeros up to the length field and the length in bits: one final block,
    // or two when the rest leaves no room for the length.
    unsigned char tail[2 * kBlockBytes] = {};
    const std::size_t rest = text.size() - whole;
    // An empty text may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (rest > 0)
        std::memcpy(tail, bytes + whole, rest);
    tail[rest] = 0x80;
    // The 0x80 byte and the 8 length bytes must fit after the rest. A rest of 55 fills one block
    // exactly (55 + 1 + 8 = 64); a rest of 56 needs two.
    const std::size_t tailBytes = rest < kLengthOffset ? kBlockBytes : 2 * kBlockBytes;
    const std::uint64_t bits = std::uint64_t(text.size()) * 8;
    // The length goes in low byte first: a 3-byte text has 24 bits, so byte 56 of the block
    // becomes 0x18 and the next seven stay 0.
    for (int byte = 0; byte < 8; ++byte)
        tail[tailBytes - 8 + byte] = static_cast<unsigned char>(bits >> (8 * byte));
    for (std::size_t at = 0; at < tailBytes; at += kBlockBytes)
        digest.Block(tail + at);
    return digest.Hex();
}

}  // namespace platform
