/*
 * Checks that a replay survives encoding and decoding unchanged, packs into few bytes, and is
 * refused with a ReplayError when its bytes are wrong. One hand-built sample feeds the round trip,
 * size, truncation and damage tests. The table of hostile bodies goes through Seal before Decode,
 * so those cases get past the checksum and reach the checks on the contents.
 */
#include "platform/replay/ReplayCodec.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using platform::InputEvent;
using platform::Replay;
using platform::ReplayCodec;
using platform::ReplayError;

// The values are picked so that a field that is dropped or narrowed shows up in the comparison:
// the seed and the last checkpoint value of the first checkpoint do not fit in 32 bits, and one
// checkpoint holds a negative number.
Replay Sample() {
    Replay r;
    r.programVersion = "1.0.0";
    r.buildId = "00ff";
    r.scene = "Ingame";
    r.seed = 1234567890123ull;
    r.width = 540;
    r.height = 960;
    r.prefs = {{"play_count", "3"}, {"mainhighscore", "12000"}};
    // Six long frames, at 0, 50, 100 and so on up to 250, are each followed by 49 equal ones,
    // which makes 12 runs for the run-length coding.
    for (int i = 0; i < 300; ++i)
        r.frames.push_back({i % 50 == 0 ? 0.021f : 1.0f / 60.0f, i % 50 == 0 ? 5u : 4u});
    r.inputs.push_back({0,
                        {.kind = InputEvent::Kind::Touch,
                         .fingerId = 0,
                         .position = {270.5f, 480.0f},
                         .down = true}});
    // This input and the next share frame 3, so the round trip also proves that the order within a
    // frame is kept.
    r.inputs.push_back({3, {.kind = InputEvent::Kind::CancelTouch, .fingerId = 16}});
    r.inputs.push_back({3, {.kind = InputEvent::Kind::Key, .down = true, .key = platform::Key::Q}});
    r.inputs.push_back({120,
                        {.kind = InputEvent::Kind::VirtualSide,
                         .down = true,
                         .side = platform::ScreenSide::Right}});
    r.inputs.push_back({150, {.kind = InputEvent::Kind::Shake}});
    r.checkpoints.push_back({59, 1200, 3, 1, 0x0123456789abcdefull});
    r.checkpoints.push_back({119, -5, 2, 3, 42});
    return r;
}

TEST(ReplayCodecTest, ReadsBackWhatItWrote) {
    const Replay replay = Sample();
    EXPECT_EQ(ReplayCodec::Decode(ReplayCodec::Encode(replay)), replay);
}

// The sample has 12 runs in 300 frames, while the replacement has one run of 36000. Everything
// else in the replay stays the same, so the longer recording can only come out smaller if a run
// costs the same few bytes at any length.
TEST(ReplayCodecTest, EqualFramesAreStoredAsRuns) {
    Replay replay = Sample();
    const size_t few = ReplayCodec::Encode(replay).size();
    replay.frames.assign(36000, {1.0f / 60.0f, 4});  // ten minutes at 60 frames a second
    EXPECT_LT(ReplayCodec::Encode(replay).size(), few);
}

TEST(ReplayCodecTest, TenMinutesOfUnevenWindowFramesStayUnder200KB) {
    Replay replay = Sample();
    replay.frames.clear();
    for (int i = 0; i < 36000; ++i) {
        // 7919 leaves 39 modulo 40, so the ticks go 150, 189, 188, 187 and on down. No run is
        // longer than one frame, which is the worst case for the run coding.
        const int ticks = 150 + (i * 7919) % 40;  // 15.0 to 18.9 ms, never two alike in a row
        replay.frames.push_back({static_cast<float>(ticks) / 10000.0f, 4u});
    }
    const std::string bytes = ReplayCodec::Encode(replay);
    // The limit allows about 5.7 bytes a frame (204800 / 36000). The exact comparison after it
    // rules out saving space by rounding the frame times.
    EXPECT_LT(bytes.size(), 200u * 1024u);
    EXPECT_EQ(ReplayCodec::Decode(bytes).frames, replay.frames);
}

TEST(ReplayCodecTest, EveryTruncationIsRefused) {
    const std::string bytes = ReplayCodec::Encode(Sample());
    // Starts with empty input and stops one byte short of the full length, because the whole
    // string is valid and would not throw.
    for (size_t size = 0; size < bytes.size(); ++size)
        EXPECT_THROW(ReplayCodec::Decode(std::string_view(bytes).substr(0, size)), ReplayError)
            << "size " << size;
}

TEST(ReplayCodecTest, DamagedBytesAreRefusedNotMisread) {
    const std::string bytes = ReplayCodec::Encode(Sample());
    std::mt19937 random(7);
    for (int trial = 0; trial < 2000; ++trial) {
        std::string damaged = bytes;
        // The mask lies between 1 and 255. A mask of 0 would leave the byte as it was, and the
        // undamaged replay would decode without an error. The fixed generator seed repeats the
        // same 2000 trials on each run.
        damaged[random() % damaged.size()] ^= static_cast<char>(1 + random() % 255);
        EXPECT_THROW(ReplayCodec::Decode(damaged), ReplayError);
    }
}

struct Hostile {
    const char* name;
    std::string body;
    const char* message;
};

// Files with a valid checksum but hostile contents.
class ReplayCodecHostileTest : public ::testing::TestWithParam<Hostile> {};

// Only a fragment of the message is compared, so the text around it may change, but rewording the
// fragment itself means updating the table. An exception of another type is not caught here and
// fails the test.
TEST_P(ReplayCodecHostileTest, FailsWithAClearMessage) {
    try {
        ReplayCodec::Decode(ReplayCodec::Seal(GetParam().body));
        FAIL() << "accepted";
    } catch (const ReplayError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}

// Header of format 2: version "", build "", scene "S", seed 1, size 2x2, no stored values.
const std::string kHeader = std::string("PBRP\x02\x00\x00\x01S\x01\x04\x04\x00", 13);

// The explicit lengths are needed because many bodies contain zero bytes, at which a plain literal
// would end. Change the length together with the bytes. The names become part of the test names,
// so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Files, ReplayCodecHostileTest,
    ::testing::Values(
        Hostile{"OtherFormat", std::string("PBRP\x01", 5), "format 1"},
        Hostile{"HugeTextLength", std::string("PBRP\x02\xff\xff\xff\xff\x0f", 10), "too many"},
        Hostile{"FrameRunOfTrillions",
                kHeader + std::string("\x01\x00\x89\x88\x88\x3c\x04\xff\xff\xff\xff\xff\x1f", 13),
                "too many frames"},
        Hostile{"InputAfterTheLastFrame",
                kHeader + std::string("\x01\x00\x89\x88\x88\x3c\x04\x02\x01\x05\x02\x00\x00"
                                      "\x00\x00\x00\x00",
                                      17),
                "after the last frame"},
        Hostile{"InputTimeNotANumber",
                kHeader + std::string("\x01\x00\x89\x88\x88\x3c\x04\x02\x01\x00\x02\x00\x00"
                                      "\x00\x00\xc0\x7f",
                                      17),
                "input time"},
        Hostile{"UnknownKey",
                kHeader + std::string("\x01\x00\x89\x88\x88\x3c\x04\x02\x01\x00\x02\x7f\x01", 13),
                "unknown key"},
        Hostile{"NotANumberTimeStep", kHeader + std::string("\x01\x00\x00\x00\xc0\x7f\x04\x02", 8),
                "time step"},
        Hostile{"TrailingBytes", kHeader + std::string("\x00\x00\x00\x00", 4), "unexpected bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

// Foreign text and a missing file must raise the same error type as a damaged replay.
TEST(ReplayCodecTest, NotAReplayAtAll) {
    EXPECT_THROW(ReplayCodec::Decode("{\"objects\": []}"), ReplayError);
    EXPECT_THROW(ReplayCodec::Load("/nonexistent/file.replay"), ReplayError);
}

}  // namespace
