#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/replay/Replay.h"

namespace platform {

// A replay file that cannot be read: the message says why in one line.
class ReplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The replay file format: a magic word and the format version, then the header, the frames as
// runs of equal (time step, fixed steps) pairs (a step of whole 0.1 ms ticks in two bytes), the
// inputs with frame deltas, the checkpoints, all in variable-length integers, and a checksum of
// everything before it. Reading checks every count against the bytes left, so a truncated or
// hostile file fails cleanly and never makes the reader allocate more than the file could hold.
class ReplayCodec {
public:
    static std::string Encode(const Replay& replay);
    static Replay Decode(std::string_view bytes);

    // `body` with the checksum the reader expects appended (for tools and tests that build
    // files by hand).
    static std::string Seal(std::string_view body);

    static void Save(const Replay& replay, const std::string& path);
    static Replay Load(const std::string& path);
};

}  // namespace platform
