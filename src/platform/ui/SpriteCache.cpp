#include "platform/ui/SpriteCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <map>
#include <memory>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace platform {
namespace {

std::map<std::string, ImagePtr>& Loaded() {
    static std::map<std::string, ImagePtr> loaded;
    return loaded;
}

ImagePtr Decode(const std::string& path) {
    SDL_Surface* file = IMG_Load(path.c_str());
    if (!file) {
        Log::Warning("SpriteCache::Load() - cannot read picture '{}' ({}); drawing a flat colour",
                     path, IMG_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(file, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(file);
    if (!rgba) {
        Log::Warning("SpriteCache::Load() - cannot convert picture '{}' ({})", path,
                     SDL_GetError());
        return nullptr;
    }
    auto image = std::make_shared<ImageData>();
    image->width = rgba->w;
    image->height = rgba->h;
    image->rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(&image->rgba[static_cast<size_t>(y) * rgba->w * 4],
                    static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

}  // namespace

ImagePtr SpriteCache::Load(const std::string& assetPath) {
    auto& loaded = Loaded();
    const auto found = loaded.find(assetPath);
    if (found != loaded.end())
        return found->second;
    ImagePtr image = Decode(Paths::Asset(assetPath));
    loaded[assetPath] = image;
    return image;
}

void SpriteCache::Clear() {
    Loaded().clear();
}

}  // namespace platform
