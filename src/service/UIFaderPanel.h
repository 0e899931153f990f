#pragma once

#include "platform/core/Component.h"

namespace platform {
class Image;
}

// A full-screen panel that fades the screen by the opacity of its image; the image's red, green
// and blue stay as set in the scene. Starting a fade cancels one still running.
class UIFaderPanel : public platform::Component {
public:
    void Awake() override;

    // Reveals the covered screen: opaque to clear, then the panel is hidden.
    void FadeIn(float duration);
    // Covers the screen: clear to opaque, then the panel is hidden.
    void FadeOut(float duration);

    float CurrentOpacity() const { return _time; }

private:
    platform::Sequence FadeInRoutine(float duration);
    platform::Sequence FadeOutRoutine(float duration);
    void Begin(platform::Sequence fade);
    void SetAlpha(float alpha);

    platform::Ref<platform::Image> _imgFade;
    float _time = 0.0f;
    platform::Sequence fading;
};
