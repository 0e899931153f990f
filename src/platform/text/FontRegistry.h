#pragma once

#include <string>

namespace platform {

// Where a font file is and which face of a collection (.ttc) to use.
struct FontSource {
    std::string path;
    int faceIndex = 0;
};

// The game's named fonts. "EngFont" (bold Latin) and "JpFont" (Japanese) are registered by
// default from Noto Sans CJK; a style's font that is not a registered name is taken as a path.
// A font file that cannot be opened is named in one warning and replaced by the fallback font.
class FontRegistry {
public:
    static void Register(const std::string& name, const FontSource& source);
    static FontSource Resolve(const std::string& nameOrPath);
    static FontSource Fallback();
    static void SetFallback(const FontSource& source);
    // Restores the default names and fallback.
    static void Reset();
};

}  // namespace platform
