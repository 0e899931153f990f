#pragma once

#include "platform/core/Singleton.h"

// The reward-point balance (money type "ZubekaPoint" of the money ledger), and the count of
// points credited in this run against the overflow limit.
class ZubekaPointManager : public platform::PersistentSingleton<ZubekaPointManager> {
public:
    static constexpr const char* GAMEMONEY_TYPE = "ZubekaPoint";

    int overflowLimt = 2000;

    int GetZubekaPoint() const;
    void SetZeroZubekaPoint();
    // Credits (or debits) the balance; true when the credits of this run complete an overflow.
    bool AddZubekaPoint(int val);
    int GetOverflowLimt() const { return overflowLimt; }

    void VisitFields(platform::FieldVisitor& visit) override;
    void Awake() override;

private:
    int _pointCounter = 0;
};
