/*
 * Serves PNG pictures from a folder of raw pixel files where it can. Read() takes a checksum of
 * the PNG's bytes and has Load() look for an entry with that key; on a miss it decodes the same
 * bytes and Store() writes the entry. The folder is one setting for the whole process, so
 * SetFolder() has to come before the reads meant to use it.
 */
#include "platform/image/ImageCache.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "platform/core/CacheFile.h"
#include "platform/core/Checksum.h"
#include "platform/core/FileBytes.h"
#include "platform/core/RawValue.h"
#include "platform/image/PngFile.h"

namespace platform {
namespace {

// File layout: magic, key (checksum of the PNG file), width, height (32 bits each), the RGBA
// pixels, checksum of the pixels; native byte order.
constexpr char kMagic[8] = {'P', 'B', 'I', 'M', 'A', 'G', 'E', '1'};
// 8 + 8 + 2 * 4 = 24 bytes stand before the pixels.
constexpr size_t kHeaderBytes = sizeof(kMagic) + sizeof(uint64_t) + 2 * sizeof(uint32_t);

// A function-local static is built on first use, so it exists whenever SetFolder() or Read() is
// first called.
std::string& Folder() {
    static std::string folder;
    return folder;
}

// One file per picture path, whatever its content: an edited picture replaces its entry.
std::string CachePathOf(const std::string& pngPath) {
    // The name comes from the path's text, so two spellings of the same path get separate entries.
    return fmt::format("{}/{:016x}.rgba", Folder(), Checksum64(pngPath.data(), pngPath.size()));
}

std::optional<ImageData> Load(const std::string& path, uint64_t key) {
    std::ifstream in(path, std::ios::binary);
    char magic[sizeof(kMagic)] = {};
    uint64_t storedKey = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    // The reads follow the order in which Store() writes, and the chain stops at the first that
    // fails. A different key means the entry was made from other PNG bytes.
    if (!in || !in.read(magic, sizeof(magic)) || std::memcmp(magic, kMagic, sizeof(kMagic)) != 0 ||
        !ReadRawValue(in, storedKey) || storedKey != key || !ReadRawValue(in, width) ||
        !ReadRawValue(in, height) || width == 0 || height == 0) {
        return std::nullopt;
    }
    // Sizes that disagree with the file's length are damage, not a reason to allocate them.
    std::error_code ignored;
    // On failure file_size returns the largest uintmax_t, an odd number; the expected length is a
    // multiple of 4, so the comparison below rejects it.
    const uint64_t fileSize = std::filesystem::file_size(path, ignored);
    // Widened first so the product is not computed in 32 bits. A 2 x 3 picture has 24 pixel bytes
    // and a file of 24 + 24 + 8 = 56 bytes.
    const uint64_t pixelBytes = uint64_t{width} * height * 4;
    if (fileSize != kHeaderBytes + pixelBytes + sizeof(uint64_t))
        return std::nullopt;
    ImageData image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.rgba.resize(pixelBytes);
    uint64_t checksum = 0;
    // The length test cannot notice altered pixels; the trailing checksum does.
    if (!in.read(reinterpret_cast<char*>(image.rgba.data()),
                 static_cast<std::streamsize>(pixelBytes)) ||
        !ReadRawValue(in, checksum) || checksum != Checksum64(image.rgba.data(), pixelBytes)) {
        return std::nullopt;
    }
    return image;
}

void Store(const std::string& path, uint64_t key, const ImageData& image) {
    CacheFile::Write(
        path,
        [&](std::ostream& out) {
            // Field order and widths must match Load(). A changed layout needs a changed kMagic,
            // or old files would be read by the new rules.
            out.write(kMagic, sizeof(kMagic));
            WriteRawValue(out, key);
            WriteRawValue(out, static_cast<uint32_t>(image.width));
            WriteRawValue(out, static_cast<uint32_t>(image.height));
            out.write(reinterpret_cast<const char*>(image.rgba.data()),
                      static_cast<std::streamsize>(image.rgba.size()));
            WriteRawValue(out, Checksum64(image.rgba.data(), image.rgba.size()));
        },
        "ImageCache::Store()");
}

}  // namespace

void ImageCache::SetFolder(std::string folder) {
    Folder() = std::move(folder);
}

std::optional<ImageData> ImageCache::Read(const std::string& pngPath, std::string& error) {
    if (Folder().empty())
        return PngFile::Read(pngPath, error);
    const std::optional<std::string> png = FileBytes::Read(pngPath);
    if (!png) {
        error = "cannot open the file";
        return std::nullopt;
    }
    // The key depends on the content, so the PNG file is read in full even on a hit; what a hit
    // saves is the decoding.
    const uint64_t key = Checksum64(png->data(), png->size());
    const std::string cached = CachePathOf(pngPath);
    if (std::optional<ImageData> image = Load(cached, key))
        return image;
    std::optional<ImageData> image = PngFile::Decode(*png, error);
    // A failed decode stores nothing, so a broken PNG is decoded again, and reports its error
    // again, on the next read.
    if (image)
        Store(cached, key, *image);
    return image;
}

}  // namespace platform
