/*
 * Records a small simulated game and plays the recording back in a fresh engine, expecting the
 * same state at each checkpoint. Record and Play drive the same Run, one frame at a time: inputs
 * go in first, then the engine advances, then the recorder or player is told how many fixed steps
 * were taken. The random generator and screen size are global, so a Run sets them anew and two
 * runs must not be interleaved. The last two tests alter a recording and expect playback to report
 * it.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/replay/ReplayPlayer.h"
#include "platform/replay/ReplayRecorder.h"

namespace {

using platform::InputEvent;
using platform::InputSystem;
using platform::Replay;
using platform::ReplayCheckpoint;

// A toy game that depends on everything a replay must reproduce: each fixed step a held
// touch pushes the object by the touch's x, and a random draw jitters it.
class Pusher : public platform::Component {
public:
    // Touches move only x and random draws move only y. An edited input therefore changes the
    // score, which Probe takes from x, while another seed shows up only in the hash.
    void FixedUpdate() override {
        platform::Vector3 p = transform().position();
        for (const platform::Touch& t : platform::Input::touches())
            p.x += t.position.x * platform::Time::deltaTime() * 0.01f;
        p.y += platform::Random::Range(-1.0f, 1.0f) * 0.001f;
        transform().SetPosition(p);
    }
};

ReplayCheckpoint Probe(platform::Engine& engine) {
    ReplayCheckpoint c;
    const platform::Vector3 p = engine.Find("pusher")->transform().position();
    // Rounds down to thousandths, so an x of 1.2345 gives 1234. Smaller differences are left to
    // the hash.
    c.score = static_cast<int64_t>(std::floor(p.x * 1000.0f));
    // Packs the exact bits of x into the low half and of y into the high half, so a difference in
    // the last bit of either one counts.
    c.ballsHash = std::bit_cast<uint32_t>(p.x) ^ (uint64_t{std::bit_cast<uint32_t>(p.y)} << 32);
    return c;
}

// Frame lengths of a window on a busy machine: never two alike in a row.
float UnevenDt(int frame) {
    // 7919 leaves 2 modulo 13, so the numerator runs 0, 2, 4 and on, repeating after 13 frames.
    // Lengths range from 4 ms to about 31.7 ms.
    return 0.004f + 0.03f * static_cast<float>((frame * 7919) % 13) / 13.0f;
}

// Construction seeds the generator before the first frame can draw from it, so equal seeds start
// from equal states.
struct Run {
    platform::Engine engine;
    InputSystem input;
    explicit Run(uint64_t seed) {
        platform::Screen::SetSize(540, 960);
        platform::Random::InitState(seed);
        engine.AddSystem(&input);
        engine.CreateObject("pusher")->AddComponent<Pusher>();
    }
    // Returns how many fixed steps this one frame ran, taken as the growth of the engine's running
    // count.
    uint32_t Frame(float dt) {
        const long long before = engine.clock().fixedSteps;
        engine.Frame(dt);
        return static_cast<uint32_t>(engine.clock().fixedSteps - before);
    }
};

// Records 5 s of uneven frames with a finger pressed and lifted twice.
Replay Record() {
    Run run(99);
    Replay start;
    start.seed = 99;
    platform::ReplayRecorder recorder(start);
    // Must come before the first injected touch, or the recording would miss it.
    recorder.Attach(run.input);
    long long lastSecond = 0;
    for (int frame = 0; run.engine.clock().time < 5.0; ++frame) {
        if (frame == 10 || frame == 200)
            run.input.InjectTouch(3, {100.0f + static_cast<float>(frame), 50.0f}, true);
        if (frame == 90 || frame == 260)
            run.input.InjectTouch(3, {120.0f, 50.0f}, false);
        const float dt = UnevenDt(frame);
        const uint32_t steps = run.Frame(dt);
        const auto second = static_cast<long long>(run.engine.clock().time);
        std::optional<ReplayCheckpoint> checkpoint;
        // True for the first frame that ends in a new second. Frames are far shorter than a
        // second, so none is skipped, and the first second gets no checkpoint.
        if (second > lastSecond) {
            lastSecond = second;
            checkpoint = Probe(run.engine);
        }
        recorder.EndFrame(dt, steps, checkpoint);
    }
    return recorder.replay();
}

// Plays it back; returns the first difference, if any.
std::optional<std::string> Play(Replay replay) {
    // The seed is read here, before the replay is moved into the player on the next line.
    Run run(replay.seed);
    platform::ReplayPlayer player(std::move(replay));
    player.Attach(run.input, nullptr);
    while (!player.Finished()) {
        const uint32_t steps = run.Frame(player.NextDt());
        if (auto difference =
                player.EndFrame(steps, run.engine.clock().time, [&] { return Probe(run.engine); }))
            return difference;
    }
    return std::nullopt;
}

TEST(ReplayRoundTripTest, UnevenFramesReplayIdentically) {
    const Replay replay = Record();
    // Two presses and two releases. Frames average about 18 ms, so the last release, at frame 260,
    // falls before the 5 s end.
    ASSERT_EQ(replay.inputs.size(), 4u);
    ASSERT_GE(replay.checkpoints.size(), 4u);
    EXPECT_EQ(Play(replay), std::nullopt);
}

TEST(ReplayRoundTripTest, AnEditedInputIsReportedAtTheSecondItChangesTheGame) {
    Replay replay = Record();
    // The second press starts at frame 200; move it to the right.
    Replay::Input& press = replay.inputs[2];
    ASSERT_TRUE(press.event.down);
    press.event.position.x += 200.0f;
    double pressTime = 0.0;
    // Adds up the frames before the press, about 3.5 s. The first checkpoint after that is at
    // second 4, hence the truncation plus one below.
    for (uint32_t f = 0; f < press.frame; ++f)
        pressTime += replay.frames[f].dt;
    const std::optional<std::string> difference = Play(replay);
    ASSERT_TRUE(difference);
    const std::string expected = "at " + std::to_string(static_cast<int>(pressTime) + 1) + " s";
    EXPECT_NE(difference->find(expected), std::string::npos) << *difference;
    EXPECT_NE(difference->find("score"), std::string::npos) << *difference;
}

// The score does not depend on the random draws, so this passes only if the player compares the
// hash as well.
TEST(ReplayRoundTripTest, ADifferentSeedIsCaught) {
    Replay replay = Record();
    replay.seed = 100;
    EXPECT_TRUE(Play(replay));
}

}  // namespace
