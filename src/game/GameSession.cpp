#include "game/GameSession.h"

#include "platform/prefs/PlayerPrefs.h"

void GameSession::LoadBest(const std::string& key) {
    best = platform::PlayerPrefs::GetInt(key, 0);
}

void GameSession::KeepBest(const std::string& key) {
    if (best < score) {
        platform::PlayerPrefs::SetInt(key, score);
        best = score;
    }
}
