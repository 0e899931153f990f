#pragma once

#include <map>
#include <set>
#include <string>
#include <tuple>

#include "platform/text/FontRegistry.h"

struct _TTF_Font;

namespace platform {

// Open SDL_ttf fonts by file, face and pixel size (internal to the text library). Starts
// SDL_ttf on first use. A font file that cannot be opened is named in one warning and the
// registry's fallback is used instead; null only when the fallback fails as well. One font is
// kept per file, face and outline and set to the size asked for (a face of a CJK collection
// holds megabytes of tables), so a font returned is good until the next Get.
class FontCache {
public:
    FontCache() = default;
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // `outline` > 0 gives a separate font that draws glyph outlines of that width.
    _TTF_Font* Get(const std::string& nameOrPath, int pixelSize, int outline = 0);
    void Clear();

private:
    using Key = std::tuple<std::string, int, int>;  // path, face, outline
    struct Entry {
        _TTF_Font* font;
        int pixelSize;
    };

    _TTF_Font* Open(const FontSource& source, int pixelSize, int outline);
    static bool StartTtf();

    std::map<Key, Entry> fonts_;
    std::set<std::string> failedFiles_;
};

}  // namespace platform
