/*
 * Loads pictures by asset path and keeps them in a static map until Clear. Failures are stored as
 * null too, so a bad file is tried and warned about once per clearing.
 */
#include "platform/ui/SpriteCache.h"

#include <map>
#include <memory>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/image/ImageCache.h"

namespace platform {
namespace {

std::map<std::string, ImagePtr>& Loaded() {
    static std::map<std::string, ImagePtr> loaded;
    return loaded;
}

ImagePtr Decode(const std::string& path) {
    std::string error;
    std::optional<ImageData> image = ImageCache::Read(path, error);
    if (!image) {
        Log::Warning("SpriteCache::Load() - cannot read picture '{}' ({}); drawing a flat colour",
                     path, error);
        return nullptr;
    }
    return std::make_shared<ImageData>(std::move(*image));
}

}  // namespace

ImagePtr SpriteCache::Load(const std::string& assetPath) {
    auto& loaded = Loaded();
    const auto found = loaded.find(assetPath);
    // Tests for the entry and not the pointer, since a stored null is a valid answer.
    if (found != loaded.end())
        return found->second;
    ImagePtr image = Decode(Paths::Asset(assetPath));
    loaded[assetPath] = image;
    return image;
}

void SpriteCache::Clear() {
    // Drops only the map's own references.
    Loaded().clear();
}

}  // namespace platform
