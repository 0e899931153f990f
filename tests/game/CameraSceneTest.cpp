#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "TableRun.h"
#include "app/AutoPlayer.h"
#include "game/IngameManager.h"
#include "game/SoundManager.h"
#include "game/SoundObject.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collision.h"
#include "platform/render/BlurEffect.h"
#include "platform/render/Camera.h"
#include "playfield/Ball.h"
#include "playfield/BallControl.h"
#include "playfield/CameraContorl.h"
#include "playfield/EffectControl.h"
#include "playfield/Flipper.h"
#include "playfield/PinballBoard.h"

using platform::Vector2;
using platform::Vector3;
using STATE = IngameState::STATE;
using FOLLOW = CameraContorl::FOLLOW;

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

// An audio system that tracks what plays; a base of the test, so that it is made before the
// table run that drives it and outlives it.
struct TrackedAudio {
    platform::AudioSystem audio{platform::AudioSettings{false}};
};

// The real "Ingame" scene, headless, with physics, input, the interface's touch handling and an
// audio system that tracks what plays.
class CameraSceneTest : public ::testing::Test, protected TrackedAudio, protected TableRun {
protected:
    CameraSceneTest()
        : TableRun({.width = kWidth, .height = kHeight, .seed = 11, .extra = {&audio}}) {}
    void SetUp() override {
        for (const char* name :
             {"Ball", "BG", "Bumper", "Coin", "Lobby", "Slingshot", "Spinner", "Target"}) {
            audio.clips().Add(platform::AudioClip(name, 1000, std::vector<float>(4000, 0.2f)));
        }
        ASSERT_EQ(Load(), "");
        ASSERT_TRUE(manager->CamCtrl);
        camCtrl = manager->CamCtrl.get();
        camera = camCtrl->GetComponent<platform::Camera>();
        ASSERT_NE(camera, nullptr);
    }
    int CountPlaying(const std::string& clip) const {
        int count = 0;
        for (const auto& playing : audio.playing())
            count += playing.clip == clip;
        return count;
    }
    bool Plays(const std::string& clip) const { return CountPlaying(clip) > 0; }
    // Inside the walls and on the playfield.
    static bool OnTheTable(const Ball& ball) {
        const Vector3 p = ball.transform().position();
        return std::abs(p.x) <= 29.0f && p.z >= -13.0f && p.z <= 101.0f && p.y < 6.0f;
    }
    // Pixels from the ball's centre to the nearest screen edge; negative when off the screen.
    float EdgeDistance(const Ball& ball) const {
        const Vector2 p = camera->WorldToScreenPoint(ball.transform().position(), kWidth, kHeight);
        return std::min({p.x, kWidth - p.x, p.y, kHeight - p.y});
    }

    CameraContorl* camCtrl = nullptr;
    platform::Camera* camera = nullptr;
};

TEST_F(CameraSceneTest, ReadyScreenAndGameStartDriveMusicBlurCameraAndEffects) {
    Seconds(0.1f);
    ASSERT_EQ(State(), STATE::READY);
    EXPECT_TRUE(Plays("Lobby"));
    EXPECT_TRUE(camCtrl->BlurEffect->enabled());
    EXPECT_FALSE(camCtrl->UpdateNow());
    EXPECT_EQ(camCtrl->transform().position(), camCtrl->StartPosition);
    EXPECT_EQ(camera->orthographicSize, camCtrl->StartCamSize);
    ASSERT_TRUE(manager->EffectCtrl);
    EXPECT_EQ(manager->EffectCtrl->BumperPool().size(), 10u);

    Seconds(0.6f);
    TapStart();
    ASSERT_EQ(State(), STATE::PLAY);
    EXPECT_TRUE(Plays("BG"));
    EXPECT_FALSE(Plays("Lobby"));
    EXPECT_FALSE(camCtrl->BlurEffect->enabled());
    EXPECT_TRUE(camCtrl->UpdateNow());

    // Multi-ball from the ball control reaches the camera.
    manager->BallCtrl->CreateExBall();
    EXPECT_TRUE(camCtrl->MultiBall());
    Seconds(camCtrl->CamMoveDelay + 0.1f);
    EXPECT_EQ(camera->orthographicSize, camCtrl->MultiCamSize);
}

TEST_F(CameraSceneTest, LostBallsShakeTheCameraAndGameOverRestoresTheSingleBallFraming) {
    const platform::Quaternion rest = platform::QuaternionFromEuler(camCtrl->StartAngle);
    StartGame();
    for (int life = 0; life < 2; ++life) {
        manager->BallCtrl->CurrentBallList().front()->DestroyThisBall();
        ASSERT_EQ(State(), STATE::CONTINUE_WAIT);
        Seconds(0.25f);
        EXPECT_NE(camCtrl->transform().rotation(), rest);
        Seconds(3.2f);
        ASSERT_EQ(State(), STATE::PLAY);
        EXPECT_EQ(camCtrl->transform().rotation(), rest);
        EXPECT_EQ(camCtrl->CurrBallFollow(), FOLLOW::CENTER);
        EXPECT_TRUE(camCtrl->UpdateNow());
    }

    // The last life is lost with several balls on the table, all drained at once.
    manager->BallCtrl->CreateExBall();
    Seconds(camCtrl->CamMoveDelay + 0.1f);
    ASSERT_EQ(camera->orthographicSize, camCtrl->MultiCamSize);
    while (!manager->BallCtrl->CurrentBallList().empty())
        manager->BallCtrl->CurrentBallList().back()->DestroyThisBall();
    ASSERT_EQ(State(), STATE::GAME_OVER);
    EXPECT_TRUE(camCtrl->BlurEffect->enabled());
    EXPECT_FALSE(camCtrl->UpdateNow());
    Seconds(camCtrl->CamMoveDelay + 0.1f);
    EXPECT_EQ(camera->orthographicSize, camCtrl->StartCamSize);
    EXPECT_EQ(camCtrl->transform().position(), camCtrl->StartPosition);
    Seconds(0.3f);  // the game-over shake outlasts the glide
    EXPECT_EQ(camCtrl->transform().rotation(), rest);
}

TEST_F(CameraSceneTest, PressedFlippersAndPostsClickWhenABallTouchesThem) {
    StartGame();
    ASSERT_FALSE(manager->BallCtrl->CurrentBallList().empty());
    platform::Collision contact;
    contact.gameObject = &manager->BallCtrl->CurrentBallList().front()->gameObject();
    Flipper* flipper = manager->CurrBoard()->LeftFlipper.get();
    platform::GameObject* post = engine.FindByPath("/PlatformRoot/Stage01/Walls/LeftPivotPost");
    ASSERT_NE(post, nullptr);
    ASSERT_NE(post->GetComponent<SoundObject>(), nullptr);

    const int before = CountPlaying("Ball");
    flipper->OnCollisionEnter(contact);
    EXPECT_EQ(CountPlaying("Ball"), before);  // a released bat is silent
    flipper->InputAct(true);
    flipper->OnCollisionEnter(contact);
    EXPECT_EQ(CountPlaying("Ball"), before + 1);
    post->GetComponent<SoundObject>()->OnCollisionEnter(contact);
    EXPECT_EQ(CountPlaying("Ball"), before + 2);
}

// A ball may jump (a warp) or leave the table (a fault of the table, not of the camera): only
// balls on the table count, and a ball may be out of view only while the camera glides after it.
TEST_F(CameraSceneTest, BallsStayInViewInEveryZoneWhileTheBotPlays) {
    AutoPlayer bot(input);
    engine.AddSystem(&bot);
    int playFrames = 0;
    int outFrames = 0;
    int outRun = 0;
    int longestOutRun = 0;
    float closest = static_cast<float>(kHeight);
    int zoneFrames[6] = {};
    const auto seen = [&zoneFrames](FOLLOW zone) { return zoneFrames[static_cast<int>(zone)] > 0; };
    const auto everyZoneSeen = [&] {
        return seen(FOLLOW::LEFT) && seen(FOLLOW::RIGHT) && seen(FOLLOW::CENTER_TOP) &&
               (seen(FOLLOW::LEFT_TOP) || seen(FOLLOW::RIGHT_TOP));
    };
    // At least 90 s of play; longer (up to three minutes) until the ball has been everywhere.
    for (int i = 0; i < 60 * 180 && (i < 60 * 90 || !everyZoneSeen()); ++i) {
        engine.Frame(kFrame);
        if (State() != STATE::PLAY)
            continue;
        if (++playFrames == 60 * 15) {
            manager->BallCtrl->CreateExBall();
            manager->BallCtrl->CreateExBall();
        }
        bool out = false;
        for (const auto& ball : manager->BallCtrl->CurrentBallList()) {
            if (!ball || !ball->gameObject().activeInHierarchy() || !OnTheTable(*ball))
                continue;
            const float margin = EdgeDistance(*ball);
            out = out || margin < 0.0f;
            closest = std::min(closest, margin);
        }
        outFrames += out;
        outRun = out ? outRun + 1 : 0;
        longestOutRun = std::max(longestOutRun, outRun);
        zoneFrames[static_cast<int>(camCtrl->CurrBallFollow())]++;
    }
    engine.RemoveSystem(&bot);
    std::printf(
        "camera: %d play frames, %d with a ball out of view (at most %d in a row), closest %.0f "
        "px from an edge\n",
        playFrames, outFrames, longestOutRun, closest);
    EXPECT_GT(playFrames, 60 * 20);
    EXPECT_LE(longestOutRun, static_cast<int>(camCtrl->CamMoveDelay / kFrame + 0.5f));
    // The play went through the side and top framings, not only the centre.
    for (FOLLOW zone : {FOLLOW::LEFT, FOLLOW::RIGHT, FOLLOW::CENTER_TOP}) {
        EXPECT_GT(zoneFrames[static_cast<int>(zone)], 0) << static_cast<int>(zone);
    }
    EXPECT_GT(zoneFrames[static_cast<int>(FOLLOW::LEFT_TOP)] +
                  zoneFrames[static_cast<int>(FOLLOW::RIGHT_TOP)],
              0);
}

}  // namespace
