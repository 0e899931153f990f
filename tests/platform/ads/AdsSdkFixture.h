#pragma once

#include <string>
#include <vector>

#include "platform/ads/AdOverlay.h"
#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace platform::testing {

constexpr float kFrame = 1.0f / 60.0f;

// An engine with input, UI and one SDK system on a 540x960 screen. The systems outlive the
// engine, which tells them about the components it destroys.
template <typename Sdk>
class SdkFixture {
public:
    template <typename Settings>
    explicit SdkFixture(Settings settings) : sdk(std::move(settings)) {
        Screen::SetSize(540, 960);
        engine.AddSystem(&input);
        engine.AddSystem(&ui);
        engine.AddSystem(&sdk);
    }

    void Run(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame)
            engine.Frame(kFrame);
    }
    void Tap(Vector2 at) {
        input.InjectTouch(0, at, true);
        engine.Frame(kFrame);
        input.InjectTouch(0, at, false);
        engine.Frame(kFrame);
    }
    // Presses the open overlay's close button and lets the SDK notice.
    void PressClose() {
        ASSERT_NE(sdk.overlay(), nullptr);
        sdk.overlay()->closeButton()->Click();
        engine.Frame(kFrame);
    }

    InputSystem input;
    UiSystem ui;
    Sdk sdk;
    Engine engine;
};

}  // namespace platform::testing
