/*
 * Converts between PNG data and RGBA pixels with libpng's simplified API; Read() and Decode()
 * differ only in where the bytes come from and share FinishRead(), which allocates and fills the
 * pixels.
 */
#include "platform/image/PngFile.h"

#include <png.h>

namespace platform {

namespace {

// Finishes a read whose header `begun` says was read (`begun` false: it was not).
std::optional<ImageData> FinishRead(png_image& png, bool begun, std::string& error) {
    if (!begun) {
        // The message is a buffer inside `png`, so it is copied out before the caller's struct
        // goes away.
        error = png.message;
        return std::nullopt;
    }
    // Set after the header read, which stores the file's own format here, and before
    // PNG_IMAGE_SIZE, which depends on it: 2 x 3 pixels in RGBA need 24 bytes.
    png.format = PNG_FORMAT_RGBA;
    ImageData image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    // A row stride of 0 means tightly packed rows, here 4 bytes a pixel. No background colour is
    // needed because the output keeps its alpha.
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
        error = png.message;
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

}  // namespace

std::optional<ImageData> PngFile::Read(const std::string& path, std::string& error) {
    png_image png{};
    // libpng refuses a png_image whose version is not set.
    png.version = PNG_IMAGE_VERSION;
    return FinishRead(png, png_image_begin_read_from_file(&png, path.c_str()) != 0, error);
}

std::optional<ImageData> PngFile::Decode(const std::string& bytes, std::string& error) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    return FinishRead(png, png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()) != 0,
                      error);
}

bool PngFile::Write(const std::string& path, const ImageData& image, std::string& error) {
    const size_t size = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
    // The sign tests come first, so a size wrapped by a negative dimension is not relied on. A
    // buffer longer than needed is accepted.
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() < size) {
        error = "no image to write";
        return false;
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr)) {
        error = png.message;
        return false;
    }
    return true;
}

}  // namespace platform
