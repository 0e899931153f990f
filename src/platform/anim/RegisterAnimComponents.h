#pragma once

namespace platform {

// Makes the animation components loadable from scene files.
void RegisterAnimComponents();

}  // namespace platform
