#pragma once

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "playfield/SoundName.h"

// Which kind of table element scored a hit.
enum class ScoreKind { Bumper, Swap, Spinner, Group, Target, Coin };

// One scoring hit: the points, where on the table it happened and what scored it.
struct ScoreHit {
    int points = 0;
    platform::Vector3 position{0.0f};
    ScoreKind kind = ScoreKind::Bumper;
};

// The pooled particle effects a table element can ask for.
enum class TableEffect { Hit, Bumper, Slingshot };

struct EffectRequest {
    TableEffect effect = TableEffect::Hit;
    platform::Vector3 position{0.0f};
};

// A prize of the mini board: points shown at a place for a time.
struct BoardPrize {
    int points = 0;
    platform::Vector3 position{0.0f};
    float showTime = 0.0f;
};

// The events of one table scene. Table elements and monsters raise them and know nothing of who
// keeps the score, plays the sounds or runs the game; the game and the interface listen. Raising
// is synchronous, so a hit is counted and shown in the frame it happened.
class TableEvents {
public:
    platform::Event<const ScoreHit&> Scored;
    // The mini board paid points, or a life (shown over showTime seconds).
    platform::Event<const BoardPrize&> BoardScored;
    platform::Event<float> LifeWon;
    // The main game's total after a score was shown.
    platform::Event<int> TotalShown;
    // A ball left the table; the ball control no longer lists it.
    platform::Event<> BallLost;
    // The ball control lists a new count of balls (after a loss or a new ball).
    platform::Event<int> BallCountChanged;
    // The mini game's time ran out.
    platform::Event<> TimeUp;
    platform::Event<SoundName> SoundRequested;
    platform::Event<const EffectRequest&> EffectRequested;

    void Score(const platform::Vector3& position, int points, ScoreKind kind);
    void PlaySound(SoundName name) { SoundRequested.Raise(name); }
    void PlayEffect(TableEffect effect, const platform::Vector3& position) {
        EffectRequested.Raise(EffectRequest{effect, position});
    }
};
