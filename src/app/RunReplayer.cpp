/*
 * Opens a recorded run, refuses one made by another build, and plays it while the watcher's keys
 * steer it. Open's result is moved into the constructor, which attaches the player to the input
 * system; EndFrame then compares each frame with the recording until a difference turns up.
 */
#include "app/RunReplayer.h"

#include <algorithm>

#include "app/BuildInfo.h"
#include "app/GameStateProbe.h"
#include "platform/replay/ReplayCodec.h"

platform::Replay RunReplayer::Open(const std::string& path) {
    platform::Replay replay = platform::ReplayCodec::Load(path);
    if (replay.buildId != BuildInfo::Id()) {
        throw platform::ReplayError(path + ": recorded by another build of the game (version " +
                                    replay.programVersion + ", build " + replay.buildId +
                                    "; this is build " + BuildInfo::Id() +
                                    "), so it would not play the same game");
    }
    return replay;
}

RunReplayer::RunReplayer(platform::Replay replay, platform::InputSystem& input)
    : player_(std::move(replay)) {
    // The callback holds this, so the object must stay at one address while the player can call
    // it.
    player_.Attach(input, [this](const platform::InputEvent& event) { OnControl(event); });
}

void RunReplayer::EndFrame(uint32_t fixedSteps, double time) {
    // The first difference is final: later frames are not compared, so they cannot overwrite it.
    if (!difference_)
        difference_ = player_.EndFrame(fixedSteps, time, &GameStateProbe::Take);
}

void RunReplayer::OnControl(const platform::InputEvent& event) {
    using platform::Key;
    // Acting on releases too would undo each pause at once.
    if (event.kind != platform::InputEvent::Kind::Key || !event.down)
        return;
    switch (event.key) {
        case Key::Space:
            paused_ = !paused_;
            break;
        case Key::RightArrow:
            speed_ = std::min(speed_ * 2.0f, 4.0f);
            break;
        case Key::LeftArrow:
            speed_ = std::max(speed_ / 2.0f, 1.0f);
            break;
        case Key::Escape:
            stopped_ = true;
            break;
        default:
            break;
    }
}
