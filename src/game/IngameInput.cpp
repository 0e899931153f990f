/*
 * Turns polled touches and keys into calls on the current scene's manager, which is looked up
 * afresh on each physics step. FixedUpdate sorts out the cases in order: pause, release, then the
 * game state. The two helpers use the manager without a check, so they depend on FixedUpdate
 * having found one.
 */
#include "game/IngameInput.h"

#include <algorithm>

#include "game/IngameManager.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "playfield/BallControl.h"

using platform::Input;
using platform::TouchPhase;

void IngameInput::Awake() {
    screenCenter = static_cast<float>(platform::Screen::width()) * 0.5f;
}

void IngameInput::FixedUpdate() {
    IngameManager* manager = IngameManager::Current();
    if (!manager || manager->Pause)
        return;
    // This release also covers GAME_OVER, where the touch check below is skipped, so a lifted
    // finger still lets the flippers drop.
    if (!Input::anyKey() && Input::touchCount() == 0) {
        manager->PressLeftFlipper(false);
        manager->PressRightFlipper(false);
    }
    if (manager->InPlay())
        CheckExtraBallKey();
    if (!manager->StateCtrl || manager->StateCtrl->CurrState() != IngameState::STATE::GAME_OVER) {
        CheckTouches();
    }
}

void IngameInput::CheckExtraBallKey() {
    // A frame can hold several physics steps; the key press counts once.
    const long long frame = platform::Time::frameCount();
    if (!Input::GetKeyDown(platform::Key::Q) || extraBallFrame == frame)
        return;
    extraBallFrame = frame;
    IngameManager* manager = IngameManager::Current();
    if (!manager->BallCtrl)
        return;
    manager->BallCtrl->CreateExBall();
    manager->BallCtrl->CreateExBall();
}

void IngameInput::CheckTouches() {
    IngameManager* manager = IngameManager::Current();
    const int n = Input::touchCount();
    if (n == 0) {
        manager->PressLeftFlipper(false);
        manager->PressRightFlipper(false);
        return;
    }
    // Both halves are gathered before anything is sent, so lifting one of two fingers on the same
    // half doesn't release its flipper.
    bool left = false;
    bool right = false;
    for (int i = 0; i < std::min(n, kMaxTouches); ++i) {
        const platform::Touch touch = Input::GetTouch(i);
        // A finger in its first or last phase doesn't count; it presses once it is reported as
        // moved or stationary.
        if (touch.phase != TouchPhase::Moved && touch.phase != TouchPhase::Stationary)
            continue;
        // On a screen 1080 wide the split lies at 540, and x = 540 itself belongs to the right.
        if (touch.position.x < screenCenter) {
            left = true;
        } else {
            right = true;
        }
    }
    manager->PressLeftFlipper(left);
    manager->PressRightFlipper(right);
}
