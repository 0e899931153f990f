#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/net/JsonRecord.h"
#include "service/GetAccountInfoAck.h"
#include "service/GetAchievementsAck.h"
#include "service/GetIDAck.h"
#include "service/GetOnTimeTokenAck.h"
#include "service/MoneySaveLoad.h"

// Every record the game reads from the points service or from its stored balances: an answer
// either reads into the record and writes back to text that reads to the same record, or is
// refused with a message; nothing else.
namespace {

template <typename R>
void Read(std::string_view text) {
    R record;
    if (!platform::JsonRecord::Parse(text, record).empty())
        return;
    const std::string written = platform::JsonRecord::Write(record);
    R again;
    if (!platform::JsonRecord::Parse(written, again).empty() ||
        platform::JsonRecord::Write(again) != written)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Log::SetLevel(platform::Log::Level::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Read<GetIDAck>(text);
    Read<GetAccountInfoAck>(text);
    Read<GetOnTimeTokenAck>(text);
    Read<GetAchievementsAck>(text);
    Read<MoneySaveLoad>(text);
    return 0;
}
