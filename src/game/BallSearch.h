#pragma once

#include "platform/core/Component.h"

// The ball search of real machines, as a safety net beyond the table's rules: when the balls in
// play have scored nothing for SearchTime seconds of play, every ball is kicked up the table and
// to one side, and the search is logged. Time on the ready screen, in a pause or between balls
// does not count.
class BallSearch : public platform::Component {
public:
    float SearchTime = 15.0f;
    // The kick: up the table at SearchUpSpeed, sideways at a speed drawn from SearchSideSpeed's
    // range on a random side.
    float SearchUpSpeed = 30.0f;
    float SearchSideSpeed = 15.0f;

    void VisitFields(platform::FieldVisitor& v) override;
    void FixedUpdate() override;

    // How many searches ran since the program started (for the run figures).
    static long long Searches() { return searches; }
    float QuietSeconds() const { return quiet; }

private:
    void Search();

    static inline long long searches = 0;
    float quiet = 0.0f;
    int lastScore = -1;
};
