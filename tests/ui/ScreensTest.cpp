/*
 * Walks the interface through its screens: ready, play, continue countdown, game over, options
 * menu and the texts of both languages. Tests press buttons by calling the interface's methods or
 * push the state machine directly, then run a frame before they check the state. Stored options,
 * the language and the mini game mode must be in place before Wake(), so fixtures that vary them
 * leave the waking to the test, while the others start on the ready screen. Rewarded videos go
 * through a static function that tests replace with their own.
 */
#include <gtest/gtest.h>

#include <string>

#include "IngameUIFixture.h"
#include "game/DataManager.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Image.h"

namespace {

using platform::SystemLanguage;

class ReadyScreenTest : public IngameUIFixture {
protected:
    void SetUp() override {
        IngameUIFixture::SetUp();
        Wake();
    }
};

TEST_F(ReadyScreenTest, ShowsOnlyTheReadyScreen) {
    EXPECT_EQ(State(), STATE::READY);
    EXPECT_TRUE(Shown(readyObj));
    EXPECT_TRUE(Shown(readyBottom));
    for (auto* hidden : {gameOverPanel, bestPanel, scorePanel, livesPanel, timeObject}) {
        EXPECT_FALSE(Shown(hidden)) << hidden->name;
    }
    // The ready screen arms the continue offer, though its button sits on a panel that is hidden
    // until game over.
    EXPECT_TRUE(ui->ContinueActive());
}

// A press at 0.4 s is ignored; the next one comes at about 0.62 s, past the half-second guard, and
// starts the game.
TEST_F(ReadyScreenTest, StartButtonWaitsHalfASecond) {
    Seconds(0.4f);
    ui->PlayGame();
    Frames(1);
    EXPECT_EQ(State(), STATE::READY);
    EXPECT_TRUE(Shown(readyObj));
    Seconds(0.2f);
    ui->PlayGame();
    Frames(1);
    EXPECT_EQ(State(), STATE::PLAY);
    EXPECT_FALSE(Shown(readyObj));
    EXPECT_FALSE(Shown(readyBottom));
    EXPECT_TRUE(Shown(scorePanel));
}

// One blink takes a second: alpha falls from 1 to 0 in half a second and climbs back in the next.
// Starting the game at 0.75 s interrupts it halfway, so the alpha has to be set back to 1 or the
// guide would stay faded.
TEST_F(ReadyScreenTest, GuideBlinksWhileReadyAndEndsOpaque) {
    Seconds(0.25f);
    EXPECT_NEAR(startGuide->color.a, 0.5f, 0.05f);
    Seconds(0.25f);
    EXPECT_LT(startGuide->color.a, 0.1f);
    Seconds(0.25f);
    EXPECT_NEAR(startGuide->color.a, 0.5f, 0.05f);
    StartGame();
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(startGuide->color.a, 1.0f);
}

// Each number stands for a second, so the count runs three seconds and the state moves on when the
// text is hidden.
TEST_F(ReadyScreenTest, ContinueCountLeadsToANewBall) {
    StartGame();
    state->ChangeState(STATE::CONTINUE_WAIT);
    Frames(1);
    EXPECT_TRUE(countingText->gameObject().activeSelf());
    EXPECT_EQ(countingText->text, "3");
    Seconds(1.0f);
    EXPECT_EQ(countingText->text, "2");
    Seconds(1.0f);
    EXPECT_EQ(countingText->text, "1");
    EXPECT_EQ(State(), STATE::CONTINUE_WAIT);
    Seconds(1.0f);
    EXPECT_FALSE(countingText->gameObject().activeSelf());
    // CONTINUE_PLAY hands over to PLAY at once.
    EXPECT_EQ(State(), STATE::PLAY);
}

// Counting() by itself just shows and hides the numbers; leaving the waiting state is not its job,
// so it can run during play without disturbing it.
TEST_F(ReadyScreenTest, PlainCountChangesNoState) {
    StartGame();
    ui->StartSequence(ui->Counting());
    Seconds(3.1f);
    EXPECT_FALSE(countingText->gameObject().activeSelf());
    EXPECT_EQ(State(), STATE::PLAY);
}

class ContinueTest : public ReadyScreenTest {
protected:
    // Forces the state without taking any lives, so a test that needs them gone has to lose them
    // first.
    void GameOver() {
        state->ChangeState(STATE::GAME_OVER);
        Frames(1);
    }
};

// The offer is used up by being shown once, and passing through the ready screen renews it. The
// back key is what leads there from game over.
TEST_F(ContinueTest, OfferedAtTheFirstGameOverAfterEachReadyScreen) {
    StartGame();
    GameOver();
    EXPECT_TRUE(Shown(continueBtn));
    // A restarted game without the ready screen gets no second offer.
    state->ChangeState(STATE::START);
    Frames(1);
    GameOver();
    EXPECT_FALSE(Shown(continueBtn));
    ui->BackKey();
    Frames(1);
    EXPECT_EQ(State(), STATE::READY);
    StartGame();
    GameOver();
    EXPECT_TRUE(Shown(continueBtn));
}

TEST_F(ContinueTest, WatchedVideoGivesOneLifeAndKeepsTheScore) {
    // The stub reports success inside the call, so the continue is under way by the next frame.
    IngameUIManager::RewardedVideo = [](IngameUIManager::VideoResult done) { done(""); };
    StartGame();
    manager->Events.Score(platform::Vector3(0.0f), 4000, ScoreKind::Bumper);
    for (int i = 0; i < 3; ++i)
        LoseLife();
    GameOver();
    ui->OnContinueVideoClick();
    Frames(1);
    EXPECT_EQ(State(), STATE::AD_CONTINUE_PLAY);
    EXPECT_FALSE(Shown(gameOverPanel));
    EXPECT_TRUE(Shown(scorePanel));
    EXPECT_TRUE(Shown(livesPanel));
    // The extra life takes time to grow in and is counted at the end, so play resumes with one
    // life after it. The 4000 points survive because continuing does not start a new session.
    Seconds(1.2f);
    EXPECT_EQ(State(), STATE::PLAY);
    EXPECT_EQ(manager->Session.Lives(), 1);
    EXPECT_EQ(manager->Session.Score(), 4000);
    EXPECT_EQ(ShownIcons(), 1);
}

// An error message from the video brings back the game over screen with its offer spent, so the
// player can't ask again and again.
TEST_F(ContinueTest, FailedVideoReturnsToGameOverWithoutTheOffer) {
    std::string asked;
    IngameUIManager::RewardedVideo = [&](IngameUIManager::VideoResult done) {
        asked = "continue";
        done("no fill");
    };
    StartGame();
    GameOver();
    ui->OnContinueVideoClick();
    Frames(1);
    EXPECT_EQ(asked, "continue");
    EXPECT_EQ(State(), STATE::GAME_OVER);
    EXPECT_TRUE(Shown(gameOverPanel));
    EXPECT_FALSE(Shown(continueBtn));
}

TEST_F(ContinueTest, LateVideoResultAfterTheSceneIsGoneIsIgnored) {
    IngameUIManager::VideoResult pending;
    IngameUIManager::RewardedVideo = [&](IngameUIManager::VideoResult done) {
        // Keeps the callback instead of answering, as a video still playing would.
        pending = std::move(done);
    };
    StartGame();
    GameOver();
    ui->OnContinueVideoClick();
    // The interface goes while the manager object stays, so the state can still be read
    // afterwards. The callback outlives the interface it was made by and must notice that before
    // touching it.
    engine->Destroy(uiRoot);
    Frames(1);
    pending("");
    EXPECT_EQ(State(), STATE::GAME_OVER);
}

class OptionsTest : public IngameUIFixture {
protected:
    // Index 0 is the icon for on, index 1 the one for off; one of the two is shown at a time.
    bool SoundIconOn() const { return ui->OPSoundIcon[0]->activeSelf(); }
    bool SoundIconOff() const { return ui->OPSoundIcon[1]->activeSelf(); }
};

TEST_F(OptionsTest, StoredOptionsSetTheIconsOnCreation) {
    platform::PlayerPrefs::SetString("Sound_Option", "off");
    // "yes" is not the word the toggle stores, yet it counts as on.
    platform::PlayerPrefs::SetString("Vibration_Option", "yes");
    Wake();
    EXPECT_FALSE(SoundIconOn());
    EXPECT_TRUE(SoundIconOff());
    EXPECT_TRUE(ui->OPVibeIcon[0]->activeSelf());
    EXPECT_FALSE(ui->OPVibeIcon[1]->activeSelf());
    EXPECT_FALSE(DataManager::Instance()->SoundOn);
    EXPECT_TRUE(DataManager::Instance()->VibeOn);
}

// With nothing stored, sound starts switched on. Each press updates the preference, the shared
// flag and the icons together, so the three must not drift apart.
TEST_F(OptionsTest, TogglesStoreOnAndOff) {
    Wake();
    EXPECT_TRUE(SoundIconOn());
    ui->SetMute();
    EXPECT_EQ(platform::PlayerPrefs::GetString("Sound_Option"), "off");
    EXPECT_FALSE(DataManager::Instance()->SoundOn);
    EXPECT_TRUE(SoundIconOff());
    ui->SetMute();
    EXPECT_EQ(platform::PlayerPrefs::GetString("Sound_Option"), "on");
    EXPECT_TRUE(SoundIconOn());
    ui->SetVibe();
    EXPECT_EQ(platform::PlayerPrefs::GetString("Vibration_Option"), "off");
    EXPECT_FALSE(DataManager::Instance()->VibeOn);
    EXPECT_TRUE(ui->OPVibeIcon[1]->activeSelf());
}

// One method both opens and closes the menu, and the menu's own icon is shown just while the menu
// is closed.
TEST_F(OptionsTest, OptionButtonOpensAndClosesTheMenu) {
    Wake();
    ui->OpenOption();
    EXPECT_TRUE(Shown(opBack));
    EXPECT_TRUE(Shown(opSound));
    EXPECT_TRUE(Shown(opVibe));
    EXPECT_FALSE(Shown(opIcon));
    ui->OpenOption();
    EXPECT_FALSE(Shown(opBack));
    EXPECT_FALSE(Shown(opSound));
    EXPECT_FALSE(Shown(opVibe));
    EXPECT_TRUE(Shown(opIcon));
}

class BackKeyTest : public ReadyScreenTest {};

// One press does one thing: the first closes the menu and leaves the state alone, the second goes
// back to the ready screen.
TEST_F(BackKeyTest, ClosesAnOpenMenuBeforeLeavingTheGameOverScreen) {
    StartGame();
    state->ChangeState(STATE::GAME_OVER);
    Frames(1);
    ui->OpenOption();
    ui->BackKey();
    Frames(1);
    EXPECT_FALSE(Shown(opSound));
    EXPECT_EQ(State(), STATE::GAME_OVER);
    ui->BackKey();
    Frames(1);
    EXPECT_EQ(State(), STATE::READY);
    // Leaving a finished game sets this flag, which marks a report still to be made; nothing in
    // this test takes it, so it stays set.
    EXPECT_TRUE(DataManager::Instance()->GetZp);
}

TEST_F(BackKeyTest, DoesNothingDuringPlay) {
    StartGame();
    ui->BackKey();
    Frames(1);
    EXPECT_EQ(State(), STATE::PLAY);
}

class LanguageTest : public IngameUIFixture {
protected:
    // The full set of texts, font and title picture for one language, so a mix of the two
    // languages fails the check.
    struct Expected {
        const char* continueText;
        const char* gameOver;
        // The size changes with the language: 140 for the English text, 100 for the Japanese one.
        int gameOverSize;
        const char* guide;
        const char* best;
        const char* modeSwap;
        const char* font;
        const char* title;
    };
    void Check(const Expected& e) {
        EXPECT_EQ(ui->ContinueText->text, e.continueText);
        EXPECT_EQ(ui->GameoverText->text, e.gameOver);
        EXPECT_EQ(ui->GameoverText->fontSize, e.gameOverSize);
        EXPECT_EQ(ui->StartGuide->text, e.guide);
        // The best score has two titles, one on the game over panel and one shown during play, and
        // both must carry the same word.
        EXPECT_EQ(ui->HighScoreTitle->text, e.best);
        EXPECT_EQ(ui->InHighScoreTitle->text, e.best);
        EXPECT_EQ(ui->ModeSwapText->text, e.modeSwap);
        for (const auto& text : {ui->ContinueText, ui->GameoverText, ui->StartGuide,
                                 ui->HighScoreTitle, ui->InHighScoreTitle, ui->ModeSwapText}) {
            EXPECT_EQ(text->font, e.font);
        }
        EXPECT_EQ(ui->TitleImage->sprite, e.title);
    }
    const Expected english{"CONTINUE", "GAME OVER", 140,       "TAP TO START",
                           "BEST",     "MINI GAME", "EngFont", "ui/title_en.png"};
    const Expected japanese{"続けよう", "ゲームオーバー", 100,      "タップしてプレイ",
                            "ベスト",   "ミニゲーム",     "JpFont", "ui/title_ja.png"};
};

TEST_F(LanguageTest, EnglishSystem) {
    Wake();
    Check(english);
}

TEST_F(LanguageTest, JapaneseSystem) {
    // Set before Wake(), because the texts are chosen when the interface wakes.
    platform::Device::SetLanguageOverride(SystemLanguage::Japanese);
    Wake();
    Check(japanese);
}

// In the mini game the mode button names the main game.
class MiniGameLanguageTest : public LanguageTest {
protected:
    // The fixture asks this while it builds the scene, so the mode is already set when the
    // interface wakes and picks its texts.
    bool MinigameScene() const override { return true; }
};

TEST_F(MiniGameLanguageTest, ModeButtonNamesTheMainGame) {
    Wake();
    EXPECT_EQ(ui->ModeSwapText->text, "MAIN GAME");
}

TEST_F(LanguageTest, ForcedJapanese) {
    // French would not select Japanese by itself, so the result can come from the flag alone. The
    // flag is set while the interface is still inactive.
    platform::Device::SetLanguageOverride(SystemLanguage::French);
    ui->forceJP = true;
    Wake();
    Check(japanese);
}

class PointsButtonsTest : public ReadyScreenTest {};

// While the service is skipped, SetReady() must neither show the button nor clear the waiting
// report, which would otherwise be lost. The video and the guide must refuse as well, even when
// their methods are called directly.
TEST_F(PointsButtonsTest, StayHiddenAndKeepTheReportWhileTheServiceIsSkipped) {
    platform::GameObject* pointsButton = engine->CreateObject("PointsVideo", uiRoot);
    ui->ZubekaObj.emplace_back(pointsButton);
    ui->ZubekaGuide = engine->CreateObject("Guide", uiRoot);
    // Hidden by hand, so that a guide found active at the end could only have been opened by the
    // call below.
    ui->ZubekaGuide->SetActive(false);
    DataManager::Instance()->GetZp = true;
    ui->SetReady();
    EXPECT_FALSE(Shown(pointsButton));
    EXPECT_TRUE(DataManager::Instance()->GetZp);
    bool videoAsked = false;
    IngameUIManager::RewardedVideo = [&](IngameUIManager::VideoResult) { videoAsked = true; };
    ui->PlayZubekaRewardedVideo();
    ui->ShowZubekaGuide();
    EXPECT_FALSE(videoAsked);
    EXPECT_FALSE(ui->ZubekaGuide->activeSelf());
}

}  // namespace
