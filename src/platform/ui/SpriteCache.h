#pragma once

#include <string>

#include "platform/core/ImageData.h"

namespace platform {

// PNG pictures under the assets folder, loaded once. A file that cannot be read is named in one
// warning and gives null (the image then draws as a flat colour).
class SpriteCache {
public:
    static ImagePtr Load(const std::string& assetPath);
    static void Clear();
};

}  // namespace platform
