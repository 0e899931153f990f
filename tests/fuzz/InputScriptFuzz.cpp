#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzHarness.h"
#include "platform/core/Log.h"

// Errors are the expected outcome; writing each one would only slow the search.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Log::SetLevel(platform::Log::Level::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::RunInputScript(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
