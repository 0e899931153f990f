#pragma once

namespace platform {

// Makes the audio components loadable from scene files.
void RegisterAudioComponents();

}  // namespace platform
