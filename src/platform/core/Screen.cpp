/*
 * Keeps the process-wide drawable size, 540 by 960 until SetSize stores another, and one shared
 * draw list, built on first use.
 */
#include "platform/core/Screen.h"

#include "platform/core/DrawList2D.h"

namespace platform {
namespace {
int gWidth = 540;
int gHeight = 960;
}  // namespace

int Screen::width() {
    return gWidth;
}
int Screen::height() {
    return gHeight;
}
void Screen::SetSize(int width, int height) {
    gWidth = width;
    gHeight = height;
}

DrawList2D& ScreenDrawList() {
    static DrawList2D list;
    return list;
}

}  // namespace platform
