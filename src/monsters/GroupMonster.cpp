/*
 * Turns score and game-over events from the hub into spawns and shutdowns. Awake subscribes both
 * handlers with this object as owner, and OnDestroy removes them by the same owner. Each score
 * event goes through the cat check and the pumpkin check, which both keep a counter for their next
 * threshold. A cat's route is marked in useRoute when dealt and cleared through RouteEmpty, which
 * the cat calls on its parent.
 */
#include "monsters/GroupMonster.h"

#include "monsters/CatMonster.h"
#include "monsters/PumpkinMonster.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "playfield/TableHub.h"

void GroupMonster::VisitFields(platform::FieldVisitor& v) {
    v.Field("Cat", Cat);
    v.Field("Pumpkin", Pumpkin);
    v.Field("route", route);
    v.Field("CatGenScore", CatGenScore);
    v.Field("PumpkinGenScore", PumpkinGenScore);
}

void GroupMonster::Awake() {
    auto prepare = [this](Monster& monster) {
        monster.Init();
        monster.SetParent(this);
        // Counts as dead from the start, so the first thresholds find a free cat and a finished
        // pumpkin wave.
        monster.IsDie = true;
    };
    for (const auto& cat : Cat) {
        if (cat)
            prepare(*cat);
    }
    for (const auto& pumpkin : Pumpkin) {
        if (pumpkin)
            prepare(*pumpkin);
    }
    useRoute.assign(route.size(), false);

    const platform::Ref<GroupMonster> self(this);
    manager = TableHub::Current();
    if (manager) {
        manager->Events.TotalShown.Add(
            [self](int score) {
                if (self)
                    self->ScoreMonsterCheck(score);
            },
            this);
        manager->ObjectOff.Add(
            [self] {
                if (self)
                    self->AllMonsterDeath();
            },
            this);
    }
}

void GroupMonster::OnDestroy() {
    if (manager) {
        manager->Events.TotalShown.RemoveOwner(this);
        manager->ObjectOff.RemoveOwner(this);
    }
}

void GroupMonster::Init() {
    catCount = 1;
    pumpkinCount = 1;
    useRoute.assign(route.size(), false);
}

void GroupMonster::RouteEmpty(int _id) {
    if (_id >= 0 && static_cast<size_t>(_id) < useRoute.size())
        useRoute[static_cast<size_t>(_id)] = false;
}

void GroupMonster::ScoreMonsterCheck(int _score) {
    CheckCat(_score);
    CheckPumpkins(_score);
}

void GroupMonster::CheckCat(int _score) {
    if (_score < CatGenScore * catCount)
        return;
    // Raised before a free cat is looked for, so a threshold met while all cats are alive is used
    // up. One call spawns at most one cat: a jump from 0 to 3500 needs three events to work
    // through 1000, 2000 and 3000.
    catCount += 1;
    for (const auto& cat : Cat) {
        if (cat && cat->IsDie) {
            SetCatRandomRoute(*cat);
            cat->Gen();
            return;
        }
    }
}

void GroupMonster::CheckPumpkins(int _score) {
    if (_score < PumpkinGenScore * pumpkinCount)
        return;
    pumpkinCount += 1;
    // A wave is skipped, not delayed, if a pumpkin still lives.
    if (!AllPumpkinsDead())
        return;
    for (size_t j = 0; j < Pumpkin.size(); ++j) {
        if (!Pumpkin[j])
            continue;
        // The list index is used as it is, so gaps left by null entries are kept.
        Pumpkin[j]->offset = static_cast<int>(j);
        Pumpkin[j]->Gen();
    }
}

bool GroupMonster::AllPumpkinsDead() const {
    for (const auto& pumpkin : Pumpkin) {
        if (pumpkin && !pumpkin->IsDie)
            return false;
    }
    return true;
}

void GroupMonster::SetCatRandomRoute(CatMonster& _cat) {
    if (route.empty()) {
        platform::Log::Error("GroupMonster::SetCatRandomRoute() - no route for cat '{}'",
                             _cat.gameObject().name);
        return;
    }
    const int count = static_cast<int>(route.size());
    int id = 0;
    for (int draw = 0; draw < kMaxRouteDraws; ++draw) {
        id = platform::Random::Range(0, count);
        // If all 10 draws hit used routes, the last one drawn is kept and shared.
        if (!useRoute[static_cast<size_t>(id)])
            break;
    }
    useRoute[static_cast<size_t>(id)] = true;
    _cat.MakeWay(route[static_cast<size_t>(id)].get(), id);
}

// Leaves the route marks as they are; Init clears them for the next game.
void GroupMonster::AllMonsterDeath() {
    for (const auto& cat : Cat) {
        if (cat)
            cat->SetoffMonster();
    }
    for (const auto& pumpkin : Pumpkin) {
        if (pumpkin)
            pumpkin->SetoffMonster();
    }
}
