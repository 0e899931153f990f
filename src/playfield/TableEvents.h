#pragma once

#include "platform/core/Event.h"
#include "platform/core/Math.h"

// Which kind of table element scored a hit.
enum class ScoreKind { Bumper, Swap, Spinner, Group, Target, Coin };

// One scoring hit: the points, where on the table it happened and what scored it.
struct ScoreHit {
    int points = 0;
    platform::Vector3 position{0.0f};
    ScoreKind kind = ScoreKind::Bumper;
};

// The events of one table scene. Table elements raise them and know nothing of who keeps the
// score or shows it; the game session and the interface listen. Raising is synchronous, so a hit
// is counted and shown in the frame it happened.
class TableEvents {
public:
    platform::Event<const ScoreHit&> Scored;

    void Score(const platform::Vector3& position, int points, ScoreKind kind);
};
