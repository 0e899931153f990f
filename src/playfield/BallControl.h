#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Ball;
class PinballBoard;

// The one place where balls are created, listed, shown, launched, resized, frozen and removed.
// Every ball in play is in CurrentBallList, in creation order; a life is lost when it empties.
class BallControl : public platform::Component {
public:
    // Where the start ball is launched from: between the flippers, resting on the table (the
    // table's glass lid is 4 above it, so a launch from higher up would start on the glass).
    static constexpr platform::Vector3 kStartBallPosition{0.0f, 1.0f, -3.0f};
    // Downward speed of the launched start ball and of an extra ball split off a live one.
    static constexpr float kStartBallDownSpeed = -5.0f;
    static constexpr float kExBallDownSpeed = -10.0f;

    float SmallPercent = 0.6f;
    float SizeChangeTime = 0.5f;

    void VisitFields(platform::FieldVisitor& v) override;

    const std::vector<platform::Ref<Ball>>& CurrentBallList() const { return currentBallList; }
    const platform::Vector3& CurrGravity() const { return currGravity; }

    void Initialize();
    void CreateStartBall();
    // A copy of the start ball under BallRoot, neither initialised nor listed.
    Ball* CreateMiniBoardBall();
    void CreateTestBall(const platform::Vector3& _pos, const platform::Vector3& _velocity);
    // Multi-ball: a random extra-ball template, split off the live ball or launched.
    void CreateExBall();
    void ShowBall(bool show);
    // Hides and lists out the ball with this number (destroyed 2 s later), then checks for
    // game over.
    void RemoveBall(int number);
    // Destroys every listed ball at once; no life is lost.
    void RemoveAllBall();
    // Launches the first listed ball from kStartBallPosition up the table.
    void ShootStartBall();
    void SetBallSizeDown();
    void StopAllBall(bool _stop);

private:
    // Copies `original` under BallRoot and gives the copy the next ball number.
    Ball* CopyBall(const Ball& original);
    void SetBallSize(bool _small);
    Ball* LiveBall() const;
    PinballBoard* Board() const;

    std::vector<platform::Ref<Ball>> currentBallList;
    platform::Vector3 currGravity{0.0f};
    int ballNumber = 0;
};
