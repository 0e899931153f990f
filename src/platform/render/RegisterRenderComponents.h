#pragma once

namespace platform {

// Makes the render components loadable from scene files.
void RegisterRenderComponents();

}  // namespace platform
