/*
 * Checks the rules for lives and score in GameSession: three lives at the start, six at most
 * before it reports full, and a Reset that restores both values.
 */
#include <gtest/gtest.h>

#include "game/GameSession.h"

namespace {

TEST(GameSessionLives, ANewGameStartsWithThreeAndTheThirdLossLeavesNone) {
    GameSession session;
    session.Add(500);
    EXPECT_FALSE(session.LoseLife());
    EXPECT_FALSE(session.LoseLife());
    // LoseLife returns true for the loss that takes the last life.
    EXPECT_TRUE(session.LoseLife());
    EXPECT_EQ(session.Lives(), 0);
    session.Reset();
    EXPECT_EQ(session.Lives(), GameSession::kStartLives);
    EXPECT_EQ(session.Score(), 0);
}

TEST(GameSessionLives, GainsCountFromZeroAndSixIsFull) {
    struct Case {
        int losses;
        int gains;
        int lives;
        bool full;
    };
    // Gains add to the three starting lives, so three make 3 + 3 = 6. Five losses go two past
    // zero, yet one gain still gives 1, so extra losses are not owed.
    const Case cases[] = {
        {0, 1, 4, false},
        {0, 3, 6, true},
        {3, 1, 1, false},
        // Lost below zero (a loss with none left): a gain still gives one life.
        {5, 1, 1, false},
    };
    for (const Case& c : cases) {
        GameSession session;
        for (int i = 0; i < c.losses; ++i)
            session.LoseLife();
        for (int i = 0; i < c.gains; ++i)
            session.GainLife();
        EXPECT_EQ(session.Lives(), c.lives) << c.losses << " losses, " << c.gains << " gains";
        EXPECT_EQ(session.LivesFull(), c.full) << c.losses << " losses, " << c.gains << " gains";
    }
}

}  // namespace
