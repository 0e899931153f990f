#pragma once

#include <string>

// The running game's score, its lives and the best score of its mode. The interface shows these
// values; the session alone keeps them.
class GameSession {
public:
    static constexpr int kStartLives = 3;
    static constexpr int kMaxLives = 6;

    int Score() const { return score; }
    int Best() const { return best; }
    int Lives() const { return lives; }

    void Add(int points) { score += points; }
    // A new game: the score back to zero, the lives back to kStartLives.
    void Reset();
    // Takes a life; true when none is left.
    bool LoseLife();
    bool LivesFull() const { return lives >= kMaxLives; }
    // Gives a life; a count below zero counts from zero.
    void GainLife();
    // Reads the best score stored under `key`.
    void LoadBest(const std::string& key);
    // At game over: a score above the stored best becomes the new best under `key`.
    void KeepBest(const std::string& key);

private:
    int score = 0;
    int best = 0;
    int lives = kStartLives;
};
