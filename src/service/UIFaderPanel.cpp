/*
 * Runs a fade as a sequence that moves _time between 0 and 1 frame by frame and copies it into the
 * image's alpha. Both directions go through Begin, which keeps one sequence alive at a time.
 */
#include "service/UIFaderPanel.h"

#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"

void UIFaderPanel::Awake() {
    _imgFade = GetComponent<platform::Image>();
    SetAlpha(0.0f);
}

void UIFaderPanel::FadeIn(float duration) {
    Begin(FadeInRoutine(duration));
}

void UIFaderPanel::FadeOut(float duration) {
    Begin(FadeOutRoutine(duration));
}

void UIFaderPanel::Begin(platform::Sequence fade) {
    // The panel hides itself at the end of a fade, so it has to be shown again before the next
    // one.
    gameObject().SetActive(true);
    // Two running fades would both write _time and the alpha, so the old one is stopped first.
    if (fading.Valid())
        StopSequence(fading);
    fading = StartSequence(std::move(fade));
}

void UIFaderPanel::SetAlpha(float alpha) {
    if (_imgFade)
        _imgFade->color.a = alpha;
}

platform::Sequence UIFaderPanel::FadeInRoutine(float duration) {
    _time = 1.0f;
    co_await platform::NextFrame{};
    while (_time >= 0.0f) {
        SetAlpha(_time);
        // The step is the frame's share of the duration: a frame of 0.1 s in a fade of 2 s takes
        // off 0.05.
        _time -= platform::Time::deltaTime() / duration;
        co_await platform::NextFrame{};
    }
    // The last step mostly overshoots 0 and ends the loop undrawn, so the exact end value is set
    // here.
    SetAlpha(0.0f);
    gameObject().SetActive(false);
}

platform::Sequence UIFaderPanel::FadeOutRoutine(float duration) {
    _time = 0.0f;
    co_await platform::NextFrame{};
    while (_time <= 1.0f) {
        SetAlpha(_time);
        _time += platform::Time::deltaTime() / duration;
        co_await platform::NextFrame{};
    }
    SetAlpha(1.0f);
    gameObject().SetActive(false);
}
