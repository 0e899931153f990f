#pragma once

namespace platform {

// Makes Canvas, RectTransform, Text, Image, Button, Outline and CanvasGroup loadable from
// scene files.
void RegisterUiComponents();

}  // namespace platform
