#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/ImageData.h"

// A picture being drawn by the asset generators: shapes are signed-distance fields (negative
// inside) painted with a one-pixel soft edge, pictures are stamped on top, and the result is
// written as PNG.

struct Rgba {
    float r, g, b, a;
};

class Canvas {
public:
    Canvas(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w * h), {0, 0, 0, 0}) {}

    // Paints `colour` over every pixel by the coverage of the distance field (negative inside).
    void Fill(const std::function<float(float, float)>& distance,
              const std::function<Rgba(float, float)>& colour);
    void Fill(const std::function<float(float, float)>& distance, const Rgba& colour) {
        Fill(distance, [colour](float, float) { return colour; });
    }
    // Places a picture (straight alpha) with its centre at (cx, cy).
    void Stamp(const platform::ImageData& image, int cx, int cy);
    bool Save(const std::string& path) const;

    const int width;
    const int height;

private:
    Rgba& At(int x, int y) { return pixels[static_cast<size_t>(y * width + x)]; }

    std::vector<Rgba> pixels;
};
