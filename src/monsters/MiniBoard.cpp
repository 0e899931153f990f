/*
 * Runs one bonus round on top of a paused game, from dealing the prizes to resuming. ShowMiniBoard
 * needs the ball that Start copied and the offset that Awake measured. A goal then calls Goal,
 * which starts GoalEffect, and that ends by awaiting ShowOffBoard. playBoard and the ball's
 * enabled flag together close the round to further goals once one has been scored. Main play stays
 * paused until the resume count has run.
 */
#include "monsters/MiniBoard.h"

#include <algorithm>

#include "monsters/MiniboardGoal.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "playfield/Ball.h"
#include "playfield/CameraContorl.h"
#include "playfield/PinballBoard.h"
#include "playfield/TableHub.h"

void MiniBoard::VisitFields(platform::FieldVisitor& v) {
    v.Field("Board", Board);
    v.Field("BallSpawnPos", BallSpawnPos);
    v.Field("SpawnParticle", SpawnParticle);
    v.Field("Goals", Goals);
    v.Field("boardBall", boardBall);
    v.Field("BoardWidth", BoardWidth);
    v.Field("camOffset", camOffset);
    v.Field("playBoard", playBoard);
    v.Field("goalScores", goalScores);
    v.Field("GoalSprs", GoalSprs);
    v.Field("goalID", goalID);
    v.Field("BallWaitTime", BallWaitTime);
    v.Field("ScoreAniTime", ScoreAniTime);
    v.Field("BoardHideTime", BoardHideTime);
}

void MiniBoard::Awake() {
    goalID.clear();
    if (Board)
        Board->SetActive(false);
    TableHub* manager = TableHub::Current();
    // Subtracting this offset from a later camera position puts the board at the same place in
    // view: camera (0, 50, 0) and board (0, 10, 5) give (0, 40, -5), so a camera at (0, 60, 10)
    // places the board at (0, 20, 15).
    if (manager && manager->CamCtrl)
        camOffset = manager->CamCtrl->transform().position() - transform().position();
}

void MiniBoard::Start() {
    TableHub* manager = TableHub::Current();
    PinballBoard* board = manager ? manager->CurrBoard() : nullptr;
    Ball* original = board ? board->GetRandomExBall() : nullptr;
    if (!original || !Board) {
        platform::Log::Error("MiniBoard::Start() - no board with an extra-ball template");
        return;
    }
    // As a child of Board, the copy is hidden and shown together with it.
    platform::GameObject* copy = platform::Instantiate(original->gameObject(), Board.get());
    boardBall = copy->GetComponent<Ball>();
}

void MiniBoard::ShowMiniBoard() {
    TableHub* manager = TableHub::Current();
    if (!manager || !manager->Playing())
        return;
    if (!Board || !boardBall)
        return;
    SetRandomScore();
    const float size = manager->CamCtrl ? manager->CamCtrl->GetMiniBoardSize() : 1.0f;
    if (manager->CamCtrl)
        transform().SetPosition(manager->CamCtrl->transform().position() - camOffset);
    Board->transform().SetLocalScale(platform::Vector3(size));
    Board->SetActive(true);
    manager->PauseGame(true);
    PlaceBall();
    playBoard = true;
}

void MiniBoard::PlaceBall() {
    platform::GameObject& ball = boardBall->gameObject();
    // BoardWidth counts to each side: 5 allows offsets from -5 to 5.
    const float r = platform::Random::Range(-BoardWidth, BoardWidth);
    const platform::Vector3 spawn =
        BallSpawnPos ? BallSpawnPos->transform().position() : Board->transform().position();
    ball.transform().SetPosition(spawn + platform::Vector3(r, 0.0f, 0.0f));
    const float v = platform::Random::Range(-kStartSpeedRange, kStartSpeedRange);
    if (boardBall->Rig)
        boardBall->Rig->SetVelocity(platform::Vector3(v, 0.0f, 0.0f));
    ball.SetActive(true);
}

void MiniBoard::SetRandomScore() {
    goalID.clear();
    const int count = std::min(static_cast<int>(Goals.size()), static_cast<int>(goalScores.size()));
    for (int i = 0; i < count; ++i) {
        int a = platform::Random::Range(0, count);
        // Draws again until the index is new, which can succeed because fewer than `count` are
        // taken. Draws 3, 3, 0 give the first goal goalScores[3] = 1000 and the second
        // goalScores[0] = 100. With 4 goals the indices stay below 4, so the last two default
        // prizes, 0 and 1, are not dealt.
        while (std::find(goalID.begin(), goalID.end(), a) != goalID.end())
            a = platform::Random::Range(0, count);
        goalID.push_back(a);
        const auto index = static_cast<size_t>(a);
        const std::string picture = index < GoalSprs.size() ? GoalSprs[index] : std::string();
        if (Goals[static_cast<size_t>(i)])
            Goals[static_cast<size_t>(i)]->SetScore(goalScores[index], picture);
    }
}

void MiniBoard::Goal(int _score) {
    if (!playBoard || !boardBall || !boardBall->enabled())
        return;
    StartSequence(GoalEffect(_score));
}

platform::Sequence MiniBoard::GoalEffect(int _score) {
    // Closes Goal to further entries during the waits below, while playBoard is still true.
    boardBall->SetEnabled(false);
    co_await platform::WaitSeconds{BallWaitTime};
    if (SpawnParticle) {
        SpawnParticle->Stop();
        SpawnParticle->Play();
    }
    if (TableHub* manager = TableHub::Current()) {
        // A prize of 0 is no special case: it raises BoardScored with 0.
        if (_score == kLifePrize)
            manager->Events.LifeWon.Raise(ScoreAniTime);
        else if (Board)
            manager->Events.BoardScored.Raise(
                {_score, Board->transform().position() + kScorePopupOffset, ScoreAniTime});
    }
    // With the default times the board hides 0.5 + 1.1 + 0.5 = 2.1 seconds after the goal.
    co_await platform::WaitSeconds{ScoreAniTime + kAfterPayoutWait};
    co_await ShowOffBoard();
}

platform::Sequence MiniBoard::ShowOffBoard() {
    playBoard = false;
    co_await platform::WaitSeconds{BoardHideTime};
    if (Board)
        Board->SetActive(false);
    if (boardBall) {
        // Enabled again for the next round, since Goal ignores a disabled ball; the object itself
        // stays inactive until PlaceBall.
        boardBall->SetEnabled(true);
        boardBall->gameObject().SetActive(false);
    }
    const platform::Ref<TableHub> manager(TableHub::Current());
    if (manager) {
        co_await manager->ResumeCount();
        manager->PauseGame(false);
    }
}
