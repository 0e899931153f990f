/*
 * Keeps the score, lives and best score of a game; LoadBest should run before KeepBest, which
 * writes only a higher score.
 */
#include "game/GameSession.h"

#include <algorithm>

#include "platform/prefs/PlayerPrefs.h"

void GameSession::Reset() {
    score = 0;
    lives = kStartLives;
}

bool GameSession::LoseLife() {
    --lives;
    return lives <= 0;
}

void GameSession::GainLife() {
    // Counts from 0 when lives fell below it, so -1 becomes 1.
    lives = std::max(lives, 0) + 1;
}

void GameSession::LoadBest(const std::string& key) {
    best = platform::PlayerPrefs::GetInt(key, 0);
}

void GameSession::KeepBest(const std::string& key) {
    if (best < score) {
        platform::PlayerPrefs::SetInt(key, score);
        best = score;
    }
}
