/*
 * Keeps one global 128-bit state that InitState fills from a seed and Next advances; the other
 * methods draw through Next, so the same calls after the same seed give the same results. The
 * state has no lock.
 */
#include "platform/core/Random.h"

namespace platform {
namespace {

uint32_t gState[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x3C6EF372u};

// k must lie in 1..31, as a shift by 32 is undefined.
uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

void Random::InitState(uint64_t seed) {
    const uint64_t a = SplitMix(seed);
    const uint64_t b = SplitMix(seed);
    gState[0] = static_cast<uint32_t>(a);
    gState[1] = static_cast<uint32_t>(a >> 32);
    gState[2] = static_cast<uint32_t>(b);
    // The set bit keeps the state from being all zero, which the generator could never leave.
    gState[3] = static_cast<uint32_t>(b >> 32) | 1u;
}

uint32_t Random::Next() {
    const uint32_t result = Rotl(gState[1] * 5u, 7) * 9u;
    const uint32_t t = gState[1] << 9;
    gState[2] ^= gState[0];
    gState[3] ^= gState[1];
    gState[1] ^= gState[2];
    gState[0] ^= gState[3];
    gState[2] ^= t;
    gState[3] = Rotl(gState[3], 11);
    return result;
}

int Random::Range(int min, int max) {
    if (max <= min)
        return min;
    // Widened to 64 bits because max - min can overflow an int. Range(3, 6) has span 3, so the
    // remainder 0..2 gives 3..5.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(Next() % span));
}

float Random::Range(float min, float max) {
    return min + (max - min) * value();
}

float Random::value() {
    // The divisor rounds to 2^32 as a float, and so do the largest draws, which is how exactly 1
    // can come out.
    return static_cast<float>(Next()) / 4294967295.0f;
}

Vector3 Random::insideUnitSphere() {
    // Points of the cube outside the sphere are redrawn, about half of them, so the number of
    // draws per call varies.
    while (true) {
        const Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f)
            return p;
    }
}

Vector2 Random::insideUnitCircle() {
    while (true) {
        const Vector2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f)
            return p;
    }
}

}  // namespace platform
