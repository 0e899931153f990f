/*
 * Folds each field of a text style into one hash, so that styles that compare equal also hash
 * alike.
 */
#include "platform/text/TextStyle.h"

#include <functional>

namespace platform {
namespace {

// Adding shifted copies of the seed makes the result depend on order, so a style with its text and
// outline colours swapped normally hashes differently.
void Combine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

void CombineColor(std::size_t& seed, const Color& c) {
    for (int i = 0; i < 4; ++i)
        Combine(seed, std::hash<float>{}(c[i]));
}

}  // namespace

std::size_t HashTextStyle(const TextStyle& style) {
    std::size_t seed = std::hash<std::string>{}(style.font);
    Combine(seed, std::hash<int>{}(style.pixelSize));
    CombineColor(seed, style.color);
    CombineColor(seed, style.outlineColor);
    Combine(seed, std::hash<int>{}(style.outlineWidth));
    Combine(seed, static_cast<std::size_t>(style.alignH));
    Combine(seed, static_cast<std::size_t>(style.alignV));
    Combine(seed, std::hash<float>{}(style.lineSpacing));
    Combine(seed, std::hash<int>{}(style.boxWidth));
    return seed;
}

}  // namespace platform
