#pragma once

#include <string>

// The running game's score and the best score of its mode. The interface shows these values;
// the session alone changes them.
class GameSession {
public:
    int Score() const { return score; }
    int Best() const { return best; }

    void Add(int points) { score += points; }
    // A new game: the score back to zero.
    void Reset() { score = 0; }
    // Reads the best score stored under `key`.
    void LoadBest(const std::string& key);
    // At game over: a score above the stored best becomes the new best under `key`.
    void KeepBest(const std::string& key);

private:
    int score = 0;
    int best = 0;
};
