#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class CatMonster;
class PumpkinMonster;
class TableHub;

// The monster group of the main board: it owns the board's cats and pumpkins, spawns a cat each
// time the score passes the next multiple of CatGenScore and a whole wave of pumpkins at the
// multiples of PumpkinGenScore, hands every cat a route, and switches all monsters off at game
// over.
class GroupMonster : public platform::Component {
public:
    // Route draws before a used route is taken anyway.
    static constexpr int kMaxRouteDraws = 10;

    std::vector<platform::Ref<CatMonster>> Cat;
    std::vector<platform::Ref<PumpkinMonster>> Pumpkin;
    // Each route object's children, in child order, are the route's waypoints.
    std::vector<platform::Ref<platform::GameObject>> route;
    int CatGenScore = 1000;
    int PumpkinGenScore = 2000;

    void VisitFields(platform::FieldVisitor& v) override;
    // Prepares every monster and listens to the score and to game over.
    void Awake() override;
    void OnDestroy() override;

    // A new game: the thresholds start over and every route is free again.
    void Init();
    void RouteEmpty(int _id);
    void ScoreMonsterCheck(int _score);
    void AllMonsterDeath();
    void SetCatRandomRoute(CatMonster& _cat);

    const std::vector<bool>& UseRoute() const { return useRoute; }
    int CatCount() const { return catCount; }
    int PumpkinCount() const { return pumpkinCount; }

private:
    void CheckCat(int _score);
    void CheckPumpkins(int _score);
    bool AllPumpkinsDead() const;

    std::vector<bool> useRoute;
    int catCount = 1;
    int pumpkinCount = 1;
    platform::Ref<TableHub> manager;
};
