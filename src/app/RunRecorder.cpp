/*
 * Feeds the recorder once per frame and watches the game state for the end of a game. EndFrame()
 * records the frame first and then checks for game over, so an archived replay includes the frame
 * in which its game ended.
 */
#include "app/RunRecorder.h"

#include <cmath>

#include "app/GameStateProbe.h"
#include "game/DataManager.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/replay/ReplayCodec.h"

RunRecorder::RunRecorder(platform::Replay start, platform::InputSystem& input,
                         std::string archiveFolder, std::string recordPath)
    : recorder_(std::move(start)),
      archive_(std::move(archiveFolder)),
      recordPath_(std::move(recordPath)) {
    recorder_.Attach(input);
}

void RunRecorder::EndFrame(float dt, uint32_t fixedSteps, double time) {
    const auto second = static_cast<long long>(std::floor(time));
    std::optional<platform::ReplayCheckpoint> checkpoint;
    // Starting from 0, the first checkpoint falls at 1 s or later. A jump from 1.9 to 4.1 gives
    // one checkpoint, not three.
    if (second > lastSecond_) {
        lastSecond_ = second;
        checkpoint = GameStateProbe::Take();
    }
    recorder_.EndFrame(dt, fixedSteps, checkpoint);
    WatchGameOver();
}

void RunRecorder::WatchGameOver() {
    const std::optional<IngameState::STATE> state = GameStateProbe::State();
    // Only the change into GAME_OVER counts, so a game is archived once however long that state
    // lasts. A previous state must be known.
    const bool ended = state == IngameState::STATE::GAME_OVER && lastState_ &&
                       *lastState_ != IngameState::STATE::GAME_OVER;
    lastState_ = state;
    if (!ended)
        return;
    const std::string mode = GameStateProbe::Mode().value_or("main");
    const int score = GameStateProbe::Score();
    const std::string& bestKey =
        mode == "mini" ? DataManager::KEY_MINI_HIGHSCORE : DataManager::KEY_MAIN_HIGHSCORE;
    // Equality counts, so a score already stored as the best still qualifies; zero never does.
    const bool best = score > 0 && score >= platform::PlayerPrefs::GetInt(bestKey, 0);
    archive_.Keep(recorder_.replay(), mode, best);
}

bool RunRecorder::Finish() const {
    if (recordPath_.empty())
        return true;
    try {
        platform::ReplayCodec::Save(recorder_.replay(), recordPath_);
    } catch (const platform::ReplayError& e) {
        platform::Log::Error("{}", e.what());
        return false;
    }
    return true;
}
