#pragma once

#include <map>
#include <set>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Object.h"
#include "platform/input/Input.h"
#include "platform/ui/UiRaycaster.h"

namespace platform {

class Button;

// The UI's frame service. At the start of each frame (add it after the InputSystem) it drops
// last frame's 2D quads, hit-tests the frame's touches against the canvases and clicks the
// buttons whose press began and ended on them; a touch that began over UI is "consumed" until
// it lifts, so flipper input can ignore it. The first canvas to reach LateUpdate draws every
// canvas into ScreenDrawList() once per frame through it, when a system puts the frame on a
// screen. The touch targets are laid out only in a frame that asks for them (a touch begins or
// ends, or someone asks what is under a point).
class UiSystem : public EngineSystem {
public:
    void BeginFrame() override;
    void OnSceneUnload() override;

    // Hit-tests a frame's touches (bottom-left pixel origin) and clicks; BeginFrame passes
    // Input::touches().
    void ProcessTouches(const std::vector<Touch>& touches);
    void DrawCanvases();

    bool IsPointerOverUi(Vector2 screenPosition) const;
    bool IsTouchConsumed(int fingerId) const { return consumed_.count(fingerId) > 0; }

private:
    // The touch targets of this frame, laid out on first use.
    const UiRaycaster& Targets() const;
    void Forget(int fingerId);
    void RefreshPressedTints();

    mutable UiRaycaster raycaster_;
    mutable long long targetsFrame_ = -1;
    std::map<int, Ref<Button>> pressed_;  // finger -> the button its press began on
    std::vector<Ref<Button>> tinted_;
    std::set<int> consumed_;
    long long drawnFrame_ = -1;
};

}  // namespace platform
