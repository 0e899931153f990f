/*
 * Counts frames and draws the last full count as a label. Update adds up frames and publishes the
 * total when the interval has passed; LateUpdate renders the published number every frame, so the
 * label stays still between readings.
 */
#include "game/FPSDiplay.h"

#include <algorithm>
#include <utility>

#include "platform/core/DrawList2D.h"
#include "platform/core/Time.h"
#include "platform/text/TextRasterizer.h"

namespace {
constexpr double kReadingInterval = 1.0;
// The label's screen rectangle in pixels, top-left origin.
const platform::Vector2 kLabelOrigin{50.0f, 20.0f};
const platform::Vector2 kLabelSize{150.0f, 50.0f};
}  // namespace

void FPSDiplay::VisitFields(platform::FieldVisitor& v) {
    v.Field("Font", Font);
    v.Field("FontSize", FontSize);
    v.Field("Color", Color);
}

void FPSDiplay::Start() {
    // Counting starts here, so time the level ran before this component does not shorten the first
    // reading.
    lastReading = platform::Time::timeSinceLevelLoad();
}

void FPSDiplay::Update() {
    ++frames;
    const double now = platform::Time::timeSinceLevelLoad();
    // The frame that passes the one-second mark is included in the count.
    if (now - lastReading <= kReadingInterval)
        return;
    shown = frames;
    frames = 0;
    lastReading = now;
}

std::string FPSDiplay::Label() const {
    return std::to_string(shown) + " FPS";
}

// The text keeps its own size inside the rectangle and is shrunk only when it would not fit.
void FPSDiplay::LateUpdate() {
    platform::TextStyle style;
    style.font = Font;
    style.pixelSize = FontSize;
    style.color = Color;
    style.alignH = platform::TextAlignH::Left;
    platform::ImagePtr image = platform::TextRasterizer::Render(style, Label());
    const platform::Vector2 size(static_cast<float>(image->width),
                                 static_cast<float>(image->height));
    // A 300 by 40 image gives min(1, 0.5, 1.25) = 0.5 and is drawn at 150 by 20; the 1 keeps small
    // text from being enlarged.
    const float fit = std::min({1.0f, kLabelSize.x / size.x, kLabelSize.y / size.y});
    platform::Quad2D quad;
    quad.min = kLabelOrigin;
    quad.max = kLabelOrigin + size * fit;
    // The image is moved away here, so its size has to be read earlier.
    quad.image = std::move(image);
    platform::ScreenDrawList().quads.push_back(std::move(quad));
}
