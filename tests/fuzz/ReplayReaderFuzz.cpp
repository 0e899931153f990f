#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/replay/ReplayCodec.h"

// A replay file from anywhere (a download, a damaged disk) either reads as a replay that
// writes back to the same replay, or fails with a ReplayError; nothing else.
// Each input is read as it is and once more sealed with a valid checksum, so that the search
// also reaches the reader behind the checksum.
namespace {

void Read(std::string_view bytes) {
    using platform::ReplayCodec;
    try {
        const platform::Replay replay = ReplayCodec::Decode(bytes);
        if (!(ReplayCodec::Decode(ReplayCodec::Encode(replay)) == replay))
            std::abort();
    } catch (const platform::ReplayError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Read(bytes);
    if (size >= 8)
        Read(platform::ReplayCodec::Seal(bytes.substr(0, size - 8)));
    return 0;
}
