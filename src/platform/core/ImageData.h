#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// Pixels in memory (RGBA, 8 bits each, rows top to bottom). The renderer uploads an image the
// first time it draws it and again whenever `version` changes.
struct ImageData {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    uint64_t version = 1;
};

using ImagePtr = std::shared_ptr<const ImageData>;

}  // namespace platform
