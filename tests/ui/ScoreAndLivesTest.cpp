/*
 * Checks how points and lives travel from the game's events to the interface. A score event adds
 * to the session's total, updates the score text, starts a pop-up from a small pool and, in the
 * main game, announces the new total. Lives are counted by the session too, while the interface
 * shrinks or grows the matching icon over time. Tests wake the scene, start a game, raise events
 * and then step the clock, so the values expected depend on how much time has been run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "IngameUIFixture.h"
#include "game/DataManager.h"
#include "platform/prefs/PlayerPrefs.h"
#include "ui/ScoreFormat.h"

namespace {

using platform::Vector3;

// The leading space comes with the first comma: 999 stays "999", while 1000 becomes " 1,000".
TEST(ScoreFormatTest, GroupsThousandsAfterALeadingSpace) {
    const struct {
        int score;
        const char* shown;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, " 1,000"},
        {12345, " 12,345"},
        {100000, " 100,000"},
        {1234567, " 1,234,567"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScoreFormat::Display(c.score), c.shown) << c.score;
}

class ScoreTest : public IngameUIFixture {
protected:
    void SetUp() override {
        IngameUIFixture::SetUp();
        Wake();
        StartGame();
        // Added after StartGame(), so the list holds just the totals announced during the test
        // itself.
        manager->Events.TotalShown.Add([this](int total) { raised.push_back(total); });
    }
    // The mini board's payout: the session counts it, the board pop-up shows it.
    void BoardScore(int points, float time) {
        manager->Events.BoardScored.Raise({points, Vector3(0.0f), time});
    }
    // Running totals in the order announced, not the points of single hits.
    std::vector<int> raised;
};

// The score text and the notification carry the sum, 600 + 500 = 1100, while each pop-up carries
// the points of its own hit.
TEST_F(ScoreTest, ScoreHitsAreCountedShownAndNotified) {
    manager->Events.Score(Vector3(3.0f, 0.0f, 40.0f), 600, ScoreKind::Bumper);
    manager->Events.Score(Vector3(0.0f), 500, ScoreKind::Bumper);
    EXPECT_EQ(manager->Session.Score(), 1100);
    EXPECT_EQ(scoreText->text, " 1,100");
    EXPECT_EQ(raised, (std::vector<int>{600, 1100}));
    EXPECT_TRUE(pool[0]->gameObject().activeSelf());
    EXPECT_EQ(pool[0]->text, "600");
    EXPECT_EQ(pool[1]->text, "500");
}

// A hit worth nothing stops before the pop-up and the notification, unlike a board score of zero,
// which shows and notifies.
TEST_F(ScoreTest, ZeroScoreChangesNothing) {
    manager->Events.Score(Vector3(0.0f), 0, ScoreKind::Bumper);
    EXPECT_EQ(manager->Session.Score(), 0);
    EXPECT_TRUE(raised.empty());
    for (auto* text : pool)
        EXPECT_FALSE(text->gameObject().activeSelf());
}

// The start height is 5 whatever the height of the hit, here 1. A pop-up lives half a second: at
// 0.25 s it has risen to about 10 and its alpha is down to about 0.5. At 0.55 s it is hidden, with
// its alpha back at 1 so the pooled text can be used again.
TEST_F(ScoreTest, PopupRisesFromHeightFiveAndFadesOut) {
    manager->Events.Score(Vector3(4.0f, 1.0f, 30.0f), 100, ScoreKind::Bumper);
    const Vector3 start = pool[0]->transform().position();
    EXPECT_FLOAT_EQ(start.y, 5.0f);
    EXPECT_FLOAT_EQ(start.x, 4.0f);
    EXPECT_FLOAT_EQ(start.z, 30.0f);
    EXPECT_NEAR(pool[0]->transform().eulerAngles().x, 50.0f, 1e-3f);
    Seconds(0.25f);
    EXPECT_NEAR(pool[0]->transform().position().y, 10.0f, 0.5f);
    EXPECT_NEAR(pool[0]->color.a, 0.5f, 0.05f);
    Seconds(0.3f);
    EXPECT_FALSE(pool[0]->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(pool[0]->color.a, 1.0f);
}

TEST_F(ScoreTest, PoolWrapsAndTheNewestPopupTakesOverTheOldestText) {
    for (int i = 1; i <= kPoolSize; ++i)
        manager->Events.Score(Vector3(0.0f), i * 10, ScoreKind::Bumper);
    // The fourth score arrives at 0.3 s and takes pool[0] from the first. At 0.6 s the first
    // pop-up's half second is over, but the new one runs until 0.8 s, so the old run must not hide
    // the text. At 0.9 s both are done.
    Seconds(0.3f);
    manager->Events.Score(Vector3(0.0f), 99, ScoreKind::Bumper);
    EXPECT_EQ(pool[0]->text, "99");
    // The first pop-up would have ended here; the one that took its text goes on.
    Seconds(0.3f);
    EXPECT_TRUE(pool[0]->gameObject().activeSelf());
    EXPECT_FALSE(pool[1]->gameObject().activeSelf());
    Seconds(0.3f);
    EXPECT_FALSE(pool[0]->gameObject().activeSelf());
}

// The total stays 300 but is announced a second time, so a listener can't take a notification to
// mean that the score grew.
TEST_F(ScoreTest, BoardScoreOfZeroShowsBoomAndStillNotifies) {
    manager->Events.Score(Vector3(0.0f), 300, ScoreKind::Bumper);
    BoardScore(0, 1.0f);
    EXPECT_EQ(raised, (std::vector<int>{300, 300}));
    EXPECT_EQ(boardText->text, "Boom");
    EXPECT_EQ(boardText->font, DataManager::Instance()->EngFont);
    // The board pop-up starts in the first pool text's colour and lasts its own time.
    EXPECT_EQ(boardText->color, pool[0]->color);
    Seconds(0.8f);
    EXPECT_TRUE(boardText->gameObject().activeSelf());
    Seconds(0.3f);
    EXPECT_FALSE(boardText->gameObject().activeSelf());
}

// The language changes after the interface was woken, so the wording and font of a miss are picked
// when the board scores. The 2000 that follows must replace the miss text.
TEST_F(ScoreTest, BoardMissReadsHazureOnAJapaneseSystem) {
    platform::Device::SetLanguageOverride(platform::SystemLanguage::Japanese);
    BoardScore(0, 1.0f);
    EXPECT_EQ(boardText->text, "ハズレ!");
    EXPECT_EQ(boardText->font, DataManager::Instance()->JpFont);
    BoardScore(2000, 1.0f);
    EXPECT_EQ(boardText->text, "2000");
}

// The mode is switched on the live manager, so it is read at each score. The session still adds
// 100 + 50 = 150.
TEST_F(ScoreTest, MiniGameScoresWithoutNotifying) {
    manager->MinigameMode = true;
    manager->Events.Score(Vector3(0.0f), 100, ScoreKind::Bumper);
    BoardScore(50, 0.5f);
    EXPECT_EQ(manager->Session.Score(), 150);
    EXPECT_TRUE(pool[0]->gameObject().activeSelf());
    EXPECT_TRUE(raised.empty());
}

TEST_F(ScoreTest, ResetStartsANewGameDisplay) {
    manager->Events.Score(Vector3(0.0f), 1500, ScoreKind::Bumper);
    LoseLife();
    // Lets the lost life's half-second shrink finish before the display is reset.
    Seconds(0.6f);
    ShowNewGame();
    EXPECT_EQ(manager->Session.Score(), 0);
    EXPECT_EQ(scoreText->text, "0");
    EXPECT_EQ(manager->Session.Lives(), 3);
    EXPECT_EQ(ShownIcons(), 3);
    EXPECT_TRUE(Shown(scorePanel));
    EXPECT_TRUE(Shown(livesPanel));
    EXPECT_FALSE(Shown(gameOverPanel));
}

// Doesn't wake the scene in SetUp(), so a test can store a best score first.
class BestScoreTest : public IngameUIFixture {};

TEST_F(BestScoreTest, EachModeKeepsItsOwnBest) {
    platform::PlayerPrefs::SetInt(DataManager::KEY_MAIN_HIGHSCORE, 5000);
    platform::PlayerPrefs::SetInt(DataManager::KEY_MINI_HIGHSCORE, 700);
    Wake();
    StartGame();
    EXPECT_EQ(inHighScore->text, "5000");
    EXPECT_TRUE(Shown(bestPanel));

    manager->MinigameMode = true;
    ShowNewGame();
    EXPECT_EQ(inHighScore->text, "700");
    EXPECT_TRUE(Shown(timeObject));
    // 900 beats the mini game's 700 and is stored under that mode's key; the main game's 5000 must
    // stay untouched.
    manager->Events.Score(Vector3(0.0f), 900, ScoreKind::Bumper);
    ShowGameOver();
    EXPECT_EQ(platform::PlayerPrefs::GetInt(DataManager::KEY_MINI_HIGHSCORE), 900);
    EXPECT_EQ(platform::PlayerPrefs::GetInt(DataManager::KEY_MAIN_HIGHSCORE), 5000);
    EXPECT_EQ(highScore->text, "900");
    EXPECT_EQ(myScore->text, "900");
    EXPECT_FALSE(Shown(timeObject));
}

TEST_F(BestScoreTest, GameOverKeepsAHigherStoredBest) {
    platform::PlayerPrefs::SetInt(DataManager::KEY_MAIN_HIGHSCORE, 5000);
    Wake();
    StartGame();
    manager->Events.Score(Vector3(0.0f), 1200, ScoreKind::Bumper);
    ShowGameOver();
    EXPECT_EQ(platform::PlayerPrefs::GetInt(DataManager::KEY_MAIN_HIGHSCORE), 5000);
    EXPECT_EQ(highScore->text, "5000");
    EXPECT_EQ(myScore->text, "1200");
    EXPECT_FALSE(Shown(scorePanel));
    EXPECT_FALSE(Shown(bestPanel));
    EXPECT_TRUE(Shown(gameOverPanel));
}

// With nothing stored the best counts as 0, so even 10 points become the new best.
TEST_F(BestScoreTest, MissingBestReadsZero) {
    Wake();
    StartGame();
    EXPECT_EQ(inHighScore->text, "0");
    manager->Events.Score(Vector3(0.0f), 10, ScoreKind::Bumper);
    ShowGameOver();
    EXPECT_EQ(platform::PlayerPrefs::GetInt(DataManager::KEY_MAIN_HIGHSCORE), 10);
}

class LivesTest : public IngameUIFixture {
protected:
    void SetUp() override {
        IngameUIFixture::SetUp();
        Wake();
        StartGame();
    }
    int Lives() const { return manager->Session.Lives(); }
};

TEST_F(LivesTest, LostLivesHideTheLastIconsInTurn) {
    // A braced list is evaluated from left to right, so the results stand in the order of the
    // calls. LoseLife() answers true once no life is left.
    const bool results[] = {LoseLife(), LoseLife(), LoseLife()};
    EXPECT_FALSE(results[0]);
    EXPECT_FALSE(results[1]);
    EXPECT_TRUE(results[2]);
    // All three shrink at once; each is hidden and back at scale 1 after half a second.
    Seconds(0.25f);
    EXPECT_LT(ui->LifeIcon[2]->transform().localScale().x, 1.0f);
    EXPECT_TRUE(ui->LifeIcon[2]->activeSelf());
    Seconds(0.35f);
    EXPECT_EQ(ShownIcons(), 0);
    EXPECT_FLOAT_EQ(ui->LifeIcon[2]->transform().localScale().x, 1.0f);
}

// Icons count from zero: going from three lives to two hides index 2.
TEST_F(LivesTest, OneLostLifeHidesIconTwo) {
    EXPECT_FALSE(LoseLife());
    Seconds(0.6f);
    EXPECT_TRUE(ui->LifeIcon[1]->activeSelf());
    EXPECT_FALSE(ui->LifeIcon[2]->activeSelf());
    EXPECT_EQ(Lives(), 2);
}

// The icon appears at once and grows for the given second, but the life is added when the growth
// ends: still 3 after about half a second, 4 after 1.1 s.
TEST_F(LivesTest, ExtraLifeGrowsInAndCountsAtTheEnd) {
    ui->StartSequence(ui->IncreaseLife(1.0f));
    Frames(1);
    EXPECT_TRUE(ui->LifeIcon[3]->activeSelf());
    EXPECT_LT(ui->LifeIcon[3]->transform().localScale().x, 0.2f);
    Seconds(0.5f);
    EXPECT_EQ(Lives(), 3);
    Seconds(0.6f);
    EXPECT_EQ(Lives(), 4);
    EXPECT_FLOAT_EQ(ui->LifeIcon[3]->transform().localScale().x, 1.0f);
}

TEST_F(LivesTest, LifeGivenBackWhileItsIconShrinksStaysShown) {
    for (int i = 0; i < 3; ++i)
        LoseLife();
    // At 0.2 s icon 0 is still shrinking and would be hidden at 0.5 s. The returned life grows the
    // same icon until 0.7 s, so the older animation must not hide it or leave its scale reduced.
    Seconds(0.2f);
    ui->StartSequence(ui->IncreaseLife(0.5f));
    Seconds(0.8f);
    EXPECT_EQ(Lives(), 1);
    EXPECT_TRUE(ui->LifeIcon[0]->activeSelf());
    EXPECT_FLOAT_EQ(ui->LifeIcon[0]->transform().localScale().x, 1.0f);
}

// The session is filled directly, so the interface's own sequence meets the limit and must add
// nothing.
TEST_F(LivesTest, ExtraLifeStopsAtSix) {
    while (!manager->Session.LivesFull())
        manager->Session.GainLife();
    ui->StartSequence(ui->IncreaseLife(0.1f));
    Seconds(0.5f);
    EXPECT_EQ(Lives(), 6);
}

// The extra loss must not become a debt: one life gained still gives a count of 1 and shows the
// first icon.
TEST_F(LivesTest, ExtraLifeAfterTheLastOneLostStartsAtIconZero) {
    for (int i = 0; i < 3; ++i)
        LoseLife();
    Seconds(0.6f);
    manager->Session.LoseLife();  // below zero
    ui->StartSequence(ui->IncreaseLife(0.2f));
    Seconds(0.4f);
    EXPECT_EQ(Lives(), 1);
    EXPECT_TRUE(ui->LifeIcon[0]->activeSelf());
    EXPECT_EQ(ShownIcons(), 1);
}

// The lives are taken from the session behind the interface's back, so three icons are still
// shown. A further loss reports that none is left and must not look for an icon below index 0.
TEST_F(LivesTest, LosingALifeWithNoneLeftDoesNotTouchTheIcons) {
    for (int i = 0; i < 3; ++i)
        manager->Session.LoseLife();
    EXPECT_TRUE(LoseLife());
    Seconds(0.6f);
    EXPECT_EQ(ShownIcons(), 3);
}

}  // namespace
