/*
 * Turns each frame's touches into button presses, tints and clicks, and draws the canvases at most
 * once a frame. ProcessTouches records a press when a finger goes down and settles it when the
 * finger lifts; consumed_ and pressed_ carry that state between frames by finger id. Hit tests go
 * through Targets, which rebuilds the raycaster when the frame count has changed.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/core/DrawList2D.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasRenderer.h"

namespace platform {

void UiSystem::BeginFrame() {
    // Without a renderer nobody empties the list; what is left in it is last frame's.
    ScreenDrawList().Clear();
    ProcessTouches(Input::touches());
}

// Resetting the frame number forces a new layout even within the same frame, so the old scene's
// targets are not used again.
void UiSystem::OnSceneUnload() {
    targetsFrame_ = -1;
    pressed_.clear();
    consumed_.clear();
    tinted_.clear();
}

void UiSystem::ProcessTouches(const std::vector<Touch>& touches) {
    std::vector<Ref<Button>> clicked;
    std::set<int> present;
    for (const Touch& touch : touches) {
        present.insert(touch.fingerId);
        const UiHit* hit = nullptr;
        switch (touch.phase) {
            case TouchPhase::Began:
                hit = Targets().HitAt(touch.position);
                if (!hit)
                    break;
                // Consumed even without a usable button, so a plain raycast image also keeps the
                // touch from other input.
                consumed_.insert(touch.fingerId);
                if (hit->button && hit->button->IsInteractable(hit->groupAllows)) {
                    pressed_[touch.fingerId] = hit->button;
                }
                break;
            case TouchPhase::Ended: {
                const auto found = pressed_.find(touch.fingerId);
                if (found == pressed_.end())
                    break;
                hit = Targets().HitAt(touch.position);
                // Tested again at the lift, since the finger may have slid away or the button been
                // locked meanwhile. Sliding off and back still clicks, because Moved leaves the
                // press alone.
                if (hit && found->second && hit->button == found->second &&
                    hit->button->IsInteractable(hit->groupAllows)) {
                    clicked.push_back(found->second);
                }
                pressed_.erase(found);
                break;
            }
            case TouchPhase::Canceled:
                pressed_.erase(touch.fingerId);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                break;
        }
    }
    // Ids are gathered first because erasing inside these loops would invalidate their iterators.
    // A finger that lifts in frame 14 is still present then, and is forgotten in frame 15 once it
    // is no longer listed.
    std::vector<int> gone;
    for (int id : consumed_) {
        if (!present.count(id))
            gone.push_back(id);
    }
    for (const auto& [id, button] : pressed_) {
        if (!present.count(id))
            gone.push_back(id);
    }
    for (int id : gone)
        Forget(id);
    RefreshPressedTints();
    // Clicks run last and from a local list, so a handler that leads to OnSceneUnload can clear
    // the maps without upsetting a loop over them.
    for (const Ref<Button>& button : clicked) {
        if (button)
            button->Click();
    }
}

const UiRaycaster& UiSystem::Targets() const {
    const long long frame = Engine::Current().clock().frameCount;
    if (targetsFrame_ != frame) {
        targetsFrame_ = frame;
        raycaster_.Rebuild();
    }
    return raycaster_;
}

void UiSystem::Forget(int fingerId) {
    consumed_.erase(fingerId);
    pressed_.erase(fingerId);
}

// Clearing every tint before setting them again keeps a button pressed when two fingers hold it
// and only one lifts.
void UiSystem::RefreshPressedTints() {
    for (const Ref<Button>& b : tinted_) {
        if (b)
            b->SetPressed(false);
    }
    tinted_.clear();
    for (const auto& [id, button] : pressed_) {
        if (!button)
            continue;
        button->SetPressed(true);
        tinted_.push_back(button);
    }
}

void UiSystem::DrawCanvases() {
    const long long frame = Engine::Current().clock().frameCount;
    if (drawnFrame_ == frame || !Engine::Current().DrawsFrames())
        return;
    drawnFrame_ = frame;
    CanvasRenderer::Draw(ScreenDrawList().quads);
}

bool UiSystem::IsPointerOverUi(Vector2 screenPosition) const {
    return Targets().HitAt(screenPosition) != nullptr;
}

}  // namespace platform
