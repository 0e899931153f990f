#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/BallDensity.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class IngameManager;
class Slot;
class Shooter;
class GroupTargetPoint;
class Flipper;

// The playability figures of a run, whoever plays: balls lost by cause (drain, outlane by side,
// off the table), the longest stretch of play without a score, ball life, flips that sent the
// ball to the top of the table, slot spins, drop-bank completions and plunger-lane entries. It
// watches the game at the end of each frame and changes nothing.
class PlayStats : public platform::EngineSystem {
public:
    // The upper third of the table starts here.
    static constexpr float kTopZ = 63.0f;
    // A flip is a shot when the ball near the flipper climbs this fast within kShotWindow.
    static constexpr float kShotSpeed = 20.0f;
    static constexpr double kShotWindow = 0.3;
    // A shot reaches the top when the ball gets above kTopZ within this long of the press.
    static constexpr double kShotTime = 3.0;
    // A ball lost this long after running down an outlane counts as lost in the outlane.
    static constexpr double kOutlaneTime = 4.0;

    struct Figures {
        int lostDrain = 0;
        int lostOutlaneLeft = 0;
        int lostOutlaneRight = 0;
        int lostOffTable = 0;
        double longestNoScore = 0.0;
        int slotSpins = 0;
        int bankCompletions = 0;
        int plungerEntries = 0;
        double ballLifeSum = 0.0;
        int flipShots = 0;
        int flipShotsToTop = 0;
    };

    void Render() override;
    void OnSceneUnload() override;

    const Figures& figures() const { return figures_; }
    // Writes the figures as "name: value" lines.
    void Print(std::FILE* out) const;
    // Writes the ball density of the run (see BallDensity); false when it cannot.
    bool WriteDensity(const std::string& path);

private:
    struct Track {
        double born = 0.0;
        platform::Vector3 last{0.0f};
        double outlaneAt = -1e9;
        bool outlaneLeft = false;
    };
    struct Shot {
        int ball = 0;
        double pressed = 0.0;
        bool hit = false;
    };

    void Attach(IngameManager& manager);
    void ObserveScore(const IngameManager& manager, double now, bool playing);
    void ObserveBalls(const IngameManager& manager, double now, bool playing);
    void Lost(const Track& track, double now);
    void ObserveFlips(const IngameManager& manager, double now);
    void ObserveFlipper(const Flipper* flipper, bool& wasActive, bool left,
                        const IngameManager& manager, double now);
    void ObserveShots(const IngameManager& manager, double now);
    void ObserveFeatures();

    Figures figures_;
    BallDensity density_;
    bool tableMapped_ = false;
    IngameManager* manager_ = nullptr;
    std::map<int, Track> tracks_;
    std::vector<Shot> shots_;
    int lastScore = -1;
    double lastScoreAt = 0.0;
    bool leftWasActive_ = false;
    bool rightWasActive_ = false;
    platform::Ref<Slot> slot_;
    platform::Ref<Shooter> shooter_;
    std::vector<platform::Ref<GroupTargetPoint>> banks_;
    bool slotWasRolling_ = false;
    bool shooterWasEngaging_ = false;
    std::vector<bool> bankWasDown_;
};
