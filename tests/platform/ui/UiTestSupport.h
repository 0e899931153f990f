#pragma once

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Screen.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace platform::testing {

// Stands for a renderer: the canvases fill the screen draw list only when a system draws.
class ScreenReader : public EngineSystem {
public:
    bool DrawsFrames() const override { return true; }
};

// An engine with input, UI and a screen reader on a screen of the given size (restored
// afterwards).
class UiFixture {
public:
    UiFixture(int width, int height) : oldWidth_(Screen::width()), oldHeight_(Screen::height()) {
        Screen::SetSize(width, height);
        engine.AddSystem(&input);
        engine.AddSystem(&ui);
        engine.AddSystem(&screen);
    }
    ~UiFixture() { Screen::SetSize(oldWidth_, oldHeight_); }

    Canvas* MakeCanvas(float match = 0.0f) {
        GameObject* root = engine.CreateObject("Canvas");
        Canvas* canvas = root->AddComponent<Canvas>();
        canvas->matchWidthOrHeight = match;
        return canvas;
    }

    // A child with a RectTransform anchored at one point of its parent.
    GameObject* MakeRect(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pivot,
                         Vector2 position, Vector2 size) {
        GameObject* object = engine.CreateObject(name, parent);
        RectTransform* rt = object->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = anchor;
        rt->pivot = pivot;
        rt->anchoredPosition = position;
        rt->sizeDelta = size;
        return object;
    }

    void Tap(Vector2 down, Vector2 up, int finger = 0) {
        input.InjectTouch(finger, down, true);
        engine.Frame(1.0f / 60.0f);
        input.InjectTouch(finger, up, false);
        engine.Frame(1.0f / 60.0f);
        engine.Frame(1.0f / 60.0f);
    }

    // The systems outlive the engine, which tells them about the components it destroys.
    InputSystem input;
    UiSystem ui;
    ScreenReader screen;
    Engine engine;

private:
    int oldWidth_;
    int oldHeight_;
};

}  // namespace platform::testing
