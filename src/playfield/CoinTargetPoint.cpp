/*
 * Links a drop target to the coins under CoinRoot. Awake gathers the coins and registers itself
 * with them, a knock-down starts the sequence that shows them, and each collected coin calls back
 * into GetAllCoinCheck, which requests the stand-up once coinChecker reaches coinCount.
 */
#include "playfield/CoinTargetPoint.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "playfield/Coin.h"
#include "playfield/TableHub.h"

void CoinTargetPoint::VisitFields(platform::FieldVisitor& v) {
    DropTarget::VisitFields(v);
    v.Field("CoinRoot", CoinRoot);
    v.Field("coins", coins);
    v.Field("coinCount", coinCount);
    v.Field("coinChecker", coinChecker);
}

void CoinTargetPoint::Awake() {
    coins.clear();
    coinCount = CoinRoot ? CoinRoot->transform().childCount() : 0;
    for (int i = 0; i < coinCount; ++i) {
        Coin* coin = CoinRoot->transform().GetChild(i)->gameObject().GetComponent<Coin>();
        if (coin)
            coin->SetTarget(this);
        // A child without a Coin still gets a null entry, so coins has exactly coinCount elements
        // and CoinRelease can index it by child number.
        coins.emplace_back(coin);
    }
    coinChecker = 0;
    Down = false;
    if (TableHub* manager = TableHub::Current()) {
        // The Ref is tested when the event fires, and passing this as owner lets OnDestroy remove
        // the handler.
        manager->ObjectOff.Add(
            [self = platform::Ref<CoinTargetPoint>(this)] {
                if (self)
                    self->ResetObject();
            },
            this);
    }
}

void CoinTargetPoint::OnDestroy() {
    if (TableHub* manager = TableHub::Current())
        manager->ObjectOff.RemoveOwner(this);
}

void CoinTargetPoint::OnKnockedDown() {
    StartSequence(CoinRelease());
}

platform::Sequence CoinTargetPoint::CoinRelease() {
    for (int i = 0; i < coinCount; ++i) {
        if (coins[static_cast<size_t>(i)])
            coins[static_cast<size_t>(i)]->ActiveCoin();
        // Four coins therefore appear at about 0, 0.1, 0.2 and 0.3 s.
        co_await platform::WaitSeconds{kCoinInterval};
    }
}

void CoinTargetPoint::GetAllCoinCheck() {
    ++coinChecker;
    if (coinChecker == coinCount) {
        SetStand();
        coinChecker = 0;
    }
}

void CoinTargetPoint::ResetObject() {
    SetStand();
    for (const auto& coin : coins) {
        if (coin)
            coin->OffCoin();
    }
}
