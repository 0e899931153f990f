/*
 * Loads the "Minigame" scene afresh for each test and plays it frame by frame, checking its
 * wiring, its language-dependent texts, a round that ends by the clock, and the switch to "Ingame"
 * and back. The helpers start from IngameManager::Current() on each call, so they follow whichever
 * scene is loaded at that moment. Tests shorten a round by writing gameTime after TapStart and
 * then running frames past zero. High scores are checked through PlayerPrefs, where the two modes
 * keep separate keys.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TableRun.h"
#include "app/AutoPlayer.h"
#include "game/DataManager.h"
#include "game/IngameManager.h"
#include "game/SoundManager.h"
#include "monsters/CatMonster.h"
#include "monsters/GroupMonster.h"
#include "monsters/MinigameControl.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Paths.h"
#include "platform/core/Transform.h"
#include "platform/device/Device.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "playfield/BallControl.h"
#include "ui/IngameUIManager.h"

using platform::Vector2;
using STATE = IngameState::STATE;

namespace {

// The mode button's centre on a 540x960 screen (bottom-left origin): the lower part of the
// ready screen, 210 reference units above the bottom at half scale.
const Vector2 kModeButton{270.0f, 105.0f};

// The real "Minigame" scene, headless, with physics, input and the interface's touch handling.
class MinigameSceneTest : public ::testing::Test, protected TableRun {
protected:
    // The language is fixed before the load because the tests read the label and logo straight
    // after it, without running a frame.
    void SetUp() override {
        platform::Device::SetLanguageOverride(platform::SystemLanguage::English);
        Load("Minigame");
    }
    // The override is static state that outlives the test object, so it is cleared here to keep it
    // from leaking into later tests.
    void TearDown() override { platform::Device::SetLanguageOverride(std::nullopt); }

    // TableRun::Load reports failure as a non-empty text. ASSERT_EQ returns from this helper
    // alone: after a failed load the test is marked failed, but its next statement still runs.
    void Load(const std::string& scene) { ASSERT_EQ(TableRun::Load(scene), ""); }
    static IngameManager* Manager() { return IngameManager::Current(); }
    // Null in the "Ingame" scene, which has no mini game, so dereference it only while "Minigame"
    // is loaded.
    static MinigameControl* Control() { return Manager()->Minigame.get(); }
    // Gives null when the scene's UIManager is of another type.
    static IngameUIManager* Interface() {
        return dynamic_cast<IngameUIManager*>(Manager()->UIManager.get());
    }
    static size_t BallCount() { return Manager()->BallCtrl->CurrentBallList().size(); }

    // Starts a round from the ready screen.
    void TapStart() {
        StartGame();
        ASSERT_EQ(State(), STATE::PLAY);
    }
};

TEST_F(MinigameSceneTest, TheSceneIsWiredForATimedRound) {
    MinigameControl* control = Control();
    ASSERT_NE(control, nullptr);
    EXPECT_FLOAT_EQ(control->PlayTime, 90.0f);
    EXPECT_GE(control->MaxBallCount, 2);
    EXPECT_GE(control->Monsters.size(), 2u);
    for (const auto& cat : control->Monsters)
        EXPECT_TRUE(cat);
    ASSERT_TRUE(control->TimerText);
    ASSERT_TRUE(control->SpawnPosition);
    GroupMonster* group = Manager()->MonsterGroup.get();
    ASSERT_NE(group, nullptr);
    ASSERT_FALSE(group->route.empty());
    ASSERT_TRUE(group->route.front());
    // The waypoints are the children of the route object, so a usable route needs at least two of
    // them.
    EXPECT_GE(group->route.front()->transform().children().size(), 2u);
    // The group only lends its route: it has no monsters of its own to spawn by score.
    EXPECT_TRUE(group->Cat.empty());
    EXPECT_TRUE(group->Pumpkin.empty());
    EXPECT_TRUE(Interface()->TimeObject);
    // Checks that the asset paths resolve to existing files; the images themselves are not opened.
    for (const std::string& sprite : {control->MinilogoEng, control->MinilogoJp})
        EXPECT_TRUE(std::filesystem::exists(platform::Paths::Asset(sprite))) << sprite;
}

TEST_F(MinigameSceneTest, TheModeButtonAndTheLogoSpeakTheSystemLanguage) {
    const struct {
        platform::SystemLanguage language;
        const char* label;
        const char* logo;
    } cases[] = {
        {platform::SystemLanguage::English, "MAIN GAME", "ui/minigame_en.png"},
        {platform::SystemLanguage::Japanese, "メインゲーム", "ui/minigame_ja.png"},
    };
    // The scene is loaded again after each change of language, so the label and logo come from
    // objects built under that language and not from the load in SetUp.
    for (const auto& c : cases) {
        platform::Device::SetLanguageOverride(c.language);
        Load("Minigame");
        EXPECT_EQ(Interface()->ModeSwapText->text, c.label);
        EXPECT_EQ(Control()->MiniLogo->sprite, c.logo);
    }
}

TEST_F(MinigameSceneTest, ARoundKeepsBallsAndCatsComingCostsNoLifeAndEndsByTheClock) {
    // A marker value for the other mode: finding 4321 again at the end shows that the mini game
    // round left the main score alone.
    platform::PlayerPrefs::SetInt(DataManager::KEY_MAIN_HIGHSCORE, 4321);
    TapStart();
    EXPECT_TRUE(Manager()->MinigameMode);
    // Once the clock has run for a frame, fewer than 90 seconds are left, and 89 whole seconds
    // read as 01 : 29.
    EXPECT_EQ(Control()->TimerText->text, "01 : 29");
    EXPECT_TRUE(Interface()->TimeObject->activeSelf());
    size_t mostBalls = 0;
    // The peak is tracked over 900 frames because balls can drain and come back, so the count on
    // the last frame alone may be below it. Checking the state inside the loop stops the test on
    // the first frame where the round ends early.
    for (int i = 0; i < 60 * 15; ++i) {
        engine.Frame(kFrame);
        mostBalls = std::max(mostBalls, BallCount());
        ASSERT_EQ(State(), STATE::PLAY);
    }
    // Equality covers both sides: the table fills up to MaxBallCount and does not go beyond it in
    // any of the sampled frames.
    EXPECT_EQ(mostBalls, static_cast<size_t>(Control()->MaxBallCount));
    int catsOut = 0;
    for (const auto& cat : Control()->Monsters)
        catsOut += cat->IsDie ? 0 : 1;
    EXPECT_GE(catsOut, 1);
    EXPECT_EQ(Manager()->Session.Lives(), 3);

    // Skip to the last second of the round.
    Control()->gameTime = 1.0f;
    // A tenth of a second more than the time left, so the clock has passed zero despite rounding
    // in the frame steps.
    Seconds(1.1f);
    ASSERT_EQ(State(), STATE::GAME_OVER);
    EXPECT_EQ(Control()->TimerText->text, "00 : 00");
    for (const auto& cat : Control()->Monsters)
        EXPECT_TRUE(cat->IsDie);
    const int score = Manager()->Session.Score();
    // The default of -1 keeps a missing key from passing as a score of 0.
    EXPECT_EQ(platform::PlayerPrefs::GetInt(DataManager::KEY_MINI_HIGHSCORE, -1), score);
    EXPECT_EQ(platform::PlayerPrefs::GetInt(DataManager::KEY_MAIN_HIGHSCORE, -1), 4321);
}

TEST_F(MinigameSceneTest, TheModeButtonsSwitchScenesAndThePersistentObjectsCarryOver) {
    // Two different values, so that the number on screen tells which key it was read from.
    platform::PlayerPrefs::SetInt(DataManager::KEY_MAIN_HIGHSCORE, 4321);
    platform::PlayerPrefs::SetInt(DataManager::KEY_MINI_HIGHSCORE, 77);
    // The addresses are taken before the switch and compared after it; equal addresses show that
    // the same objects live on and are not created anew with the scene.
    DataManager* data = DataManager::Instance();
    SoundManager* sound = SoundManager::Instance();
    Seconds(0.6f);
    TapAt(kModeButton);
    ASSERT_EQ(platform::ActiveSceneName(), "Ingame");
    EXPECT_EQ(DataManager::Instance(), data);
    EXPECT_EQ(SoundManager::Instance(), sound);
    ASSERT_NE(Manager(), nullptr);
    EXPECT_EQ(Manager()->Minigame.get(), nullptr);
    EXPECT_EQ(Interface()->ModeSwapText->text, "MINI GAME");
    // The main game shows its own best score, never the mini game's.
    TapStart();
    EXPECT_EQ(Interface()->InHighScoreText->text, "4321");

    // The round started above has left the ready screen, where the mode button is, so the scene is
    // loaded again before the tap back.
    Load("Ingame");
    Seconds(0.6f);
    TapAt(kModeButton);
    ASSERT_EQ(platform::ActiveSceneName(), "Minigame");
    EXPECT_EQ(DataManager::Instance(), data);
    TapStart();
    EXPECT_EQ(Interface()->InHighScoreText->text, "77");
}

TEST_F(MinigameSceneTest, TheAutoPlayerPlaysARoundToTheClockAndRecordsItsScore) {
    AutoPlayer bot(input);
    engine.AddSystem(&bot);
    TapStart();
    // Leaves 5 seconds on the clock, while the loop allows 600 frames, so a round that fails to
    // end makes the test fail instead of hanging.
    Control()->gameTime = 5.0f;
    for (int i = 0; i < 60 * 10 && bot.stats().gamesPlayed < 1; ++i)
        engine.Frame(kFrame);
    // The bot is a local that dies before the fixture's engine, so it must be taken out of the
    // engine before the test returns. This comes ahead of the assertions because a failing one
    // leaves the test at once.
    engine.RemoveSystem(&bot);
    ASSERT_EQ(bot.stats().gamesPlayed, 1);
    ASSERT_EQ(bot.stats().scores.size(), 1u);
    EXPECT_EQ(bot.stats().scores.front(), Manager()->Session.Score());
    EXPECT_EQ(bot.stats().ballsLost, 0);
}

}  // namespace
