/*
 * Opens fonts through SDL_ttf and keeps them for reuse. Get turns a name into a file through
 * FontRegistry, tries it with Open and, if that fails, tries the fallback. Open reuses one handle
 * per file, face and outline, and remembers files that failed so that they are not tried or logged
 * again until Clear.
 */
#include "platform/text/FontCache.h"

#include <SDL_ttf.h>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace platform {
namespace {

std::string ResolvePath(const std::string& path) {
    // An empty path stays empty and an absolute one is used as it is; others are looked up among
    // the assets.
    if (path.empty() || path.front() == '/')
        return path;
    return Paths::Asset(path);
}

}  // namespace

FontCache::~FontCache() {
    Clear();
}

bool FontCache::StartTtf() {
    if (TTF_WasInit() > 0)
        return true;
    if (TTF_Init() == 0)
        return true;
    // Later calls try TTF_Init again, but the error is logged once per process.
    static bool warned = false;
    if (!warned)
        Log::Error("FontCache::StartTtf() - SDL_ttf failed to start: {}", TTF_GetError());
    warned = true;
    return false;
}

TTF_Font* FontCache::Get(const std::string& nameOrPath, int pixelSize, int outline) {
    if (!StartTtf())
        return nullptr;
    FontSource source = FontRegistry::Resolve(nameOrPath);
    source.path = ResolvePath(source.path);
    if (TTF_Font* font = Open(source, pixelSize, outline))
        return font;
    FontSource fallback = FontRegistry::Fallback();
    fallback.path = ResolvePath(fallback.path);
    // The fallback is what has just failed, so a second attempt would fail too.
    if (fallback.path == source.path && fallback.faceIndex == source.faceIndex)
        return nullptr;
    return Open(fallback, pixelSize, outline);
}

TTF_Font* FontCache::Open(const FontSource& source, int pixelSize, int outline) {
    // Failures are kept by path alone, so one covers all faces, sizes and outlines of the file.
    if (failedFiles_.count(source.path))
        return nullptr;
    const Key key{source.path, source.faceIndex, outline};
    const auto found = fonts_.find(key);
    if (found != fonts_.end()) {
        Entry& entry = found->second;
        // The stored size changes only when SDL_ttf accepts the new one, so a refused size is
        // tried again next time.
        if (entry.pixelSize != pixelSize && TTF_SetFontSize(entry.font, pixelSize) == 0)
            entry.pixelSize = pixelSize;
        return entry.font;
    }
    TTF_Font* font = TTF_OpenFontIndex(source.path.c_str(), pixelSize, source.faceIndex);
    if (!font) {
        Log::Warning("FontCache::Open() - cannot open font file '{}' ({}); using the fallback font",
                     source.path, TTF_GetError());
        failedFiles_.insert(source.path);
        return nullptr;
    }
    if (outline > 0)
        TTF_SetFontOutline(font, outline);
    fonts_[key] = {font, pixelSize};
    return font;
}

void FontCache::Clear() {
    for (auto& [key, entry] : fonts_)
        TTF_CloseFont(entry.font);
    fonts_.clear();
    failedFiles_.clear();
}

}  // namespace platform
