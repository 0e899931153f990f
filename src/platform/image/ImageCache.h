#pragma once

#include <optional>
#include <string>

#include "platform/core/ImageData.h"

namespace platform {

// PNG pictures read through a folder of their decoded pixels (the data folder's images/), so a
// start reads raw RGBA instead of inflating every picture again. A cached picture is keyed by
// a checksum of its PNG file's bytes, so an edited picture is decoded afresh; a cached file that
// is stale, short or damaged is ignored and written again. Without a folder (the default: tests
// and tools) every read decodes the PNG.
class ImageCache {
public:
    // Empty: no folder.
    static void SetFolder(std::string folder);
    // The picture in the PNG file at `pngPath`; nothing (and `error` says why) when that file
    // cannot be read as a PNG. A folder that cannot be written only costs the decode next time.
    static std::optional<ImageData> Read(const std::string& pngPath, std::string& error);
};

}  // namespace platform
