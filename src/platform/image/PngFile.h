#pragma once

#include <optional>
#include <string>

#include "platform/core/ImageData.h"

namespace platform {

// PNG files to and from RGBA images (8 bits a channel, rows top to bottom): any PNG colour type
// and depth is read as RGBA, sRGB as the game's pictures are.
class PngFile {
public:
    // Nothing (and `error` says why) when the file is missing or not a readable PNG.
    static std::optional<ImageData> Read(const std::string& path, std::string& error);
    // The same from a PNG file's bytes already in memory.
    static std::optional<ImageData> Decode(const std::string& bytes, std::string& error);
    // False (and `error` says why) when the file cannot be written or the image is malformed.
    static bool Write(const std::string& path, const ImageData& image, std::string& error);
};

}  // namespace platform
