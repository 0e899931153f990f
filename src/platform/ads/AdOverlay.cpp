/*
 * Builds the advert overlay in code and runs the countdown of a reward video. Open creates a root
 * object that survives scene loads, fills in the kind and the length, then builds the canvas,
 * picture, labels and button below it. From then on the overlay only records what happened: the
 * button sets closeRequested_ and Update sets finished_. The opener polls both flags and calls
 * Close, as the overlay never removes itself.
 */
#include "platform/ads/AdOverlay.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace platform {
namespace {

// The overlay's labels in the two languages the game ships.
struct OverlayTexts {
    // The initialisers below list their strings by position, so they must follow the order of
    // these fields.
    const char* font;
    const char* interstitialTitle;
    const char* videoTitle;
    const char* close;
    const char* remaining;  // {} = whole seconds left
    const char* rewarded;
};

constexpr OverlayTexts kEnglish{"EngFont", "SPONSORED",      "REWARD VIDEO",
                                "CLOSE",   "Reward in {} s", "Reward earned!"};
constexpr OverlayTexts kJapanese{"JpFont", "広告",           "動画広告",
                                 "閉じる", "あと{}秒で報酬", "報酬を獲得しました！"};

// The device language is read on each call, so a new overlay follows a language changed since the
// last one.
const OverlayTexts& Texts() {
    return Device::systemLanguage() == SystemLanguage::Japanese ? kJapanese : kEnglish;
}

// Canvas-unit layout on the 1080x1920 reference screen.
constexpr Vector2 kWindowSize{920.0f, 1400.0f};
// The full reference width at the picture's own proportions.
constexpr Vector2 kFullScreenSize{1080.0f, 1080.0f * 1400.0f / 920.0f};
constexpr Vector2 kCloseSize{220.0f, 110.0f};
// Negative on both axes, because the button hangs from the window's top right corner and has to
// move left and down to lie inside it.
constexpr Vector2 kCloseInset{-24.0f, -24.0f};
constexpr float kLabelBand = 120.0f;
constexpr float kTitleOffset = 150.0f;
constexpr float kCaptionOffset = 90.0f;
constexpr Color kBackdrop{0.0f, 0.0f, 0.0f, 0.85f};
constexpr Color kCloseColour{0.1f, 0.1f, 0.12f, 0.9f};

RectTransform* Place(GameObject& object, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                     Vector2 position, Vector2 size) {
    RectTransform* rt = object.AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

// Anchors at opposite corners with a zero size delta make the object exactly as large as its
// parent.
void Stretch(GameObject& object) {
    Place(object, Vector2(0.0f), Vector2(1.0f), Vector2(0.5f), Vector2(0.0f), Vector2(0.0f));
}

// A label filling a band of its parent: `band` is the band's height in canvas units at the top
// (offset < 0) or bottom (offset > 0) of the parent, or 0 to fill the parent.
Text* Label(GameObject& parent, const char* name, const std::string& text, int size,
            TextAnchor alignment, float band = 0.0f, float offset = 0.0f) {
    GameObject* object = Engine::Current().CreateObject(name, &parent);
    if (band <= 0.0f) {
        Stretch(*object);
    } else {
        // The sign of the offset picks the edge, and the pivot lies on that edge too. The title's
        // -150 with a band of 120 covers 150 to 270 units below the top; the caption's 90 covers
        // 90 to 210 above the bottom.
        const float edge = offset < 0.0f ? 1.0f : 0.0f;
        Place(*object, Vector2(0.0f, edge), Vector2(1.0f, edge), Vector2(0.5f, edge),
              Vector2(0.0f, offset), Vector2(0.0f, band));
    }
    Text* label = object->AddComponent<Text>();
    label->text = text;
    label->font = Texts().font;
    label->fontSize = size;
    label->alignment = alignment;
    return label;
}

}  // namespace

AdOverlay* AdOverlay::Open(Kind kind, bool fullScreen, float videoSeconds) {
    Engine& engine = Engine::Current();
    GameObject* root = engine.CreateObject("AdOverlay");
    engine.DontDestroyOnLoad(root);
    AdOverlay* overlay = root->AddComponent<AdOverlay>();
    overlay->kind_ = kind;
    overlay->remaining_ = kind == Kind::RewardedVideo ? videoSeconds : 0.0f;
    overlay->Build(kind, fullScreen);
    // Has to follow Build, which creates the caption this writes to.
    overlay->ShowRemaining();
    return overlay;
}

void AdOverlay::Build(Kind kind, bool fullScreen) {
    Engine& engine = Engine::Current();
    Canvas* canvas = gameObject().AddComponent<Canvas>();
    canvas->matchWidthOrHeight = 0.5f;
    canvas->sortingOrder = kSortingOrder;

    GameObject* backdrop = engine.CreateObject("Backdrop", &gameObject());
    Stretch(*backdrop);
    Image* shade = backdrop->AddComponent<Image>();
    shade->color = kBackdrop;

    GameObject* window = engine.CreateObject("Window", &gameObject());
    // Full screen gives 1080 by about 1643 units, the window 920 by 1400.
    Place(*window, Vector2(0.5f), Vector2(0.5f), Vector2(0.5f), Vector2(0.0f),
          fullScreen ? kFullScreenSize : kWindowSize);
    window->AddComponent<Image>()->sprite = kPicture;

    const OverlayTexts& texts = Texts();
    Label(*window, "Title",
          kind == Kind::RewardedVideo ? texts.videoTitle : texts.interstitialTitle, 64,
          TextAnchor::MiddleCenter, kLabelBand, -kTitleOffset);
    // Created empty; ShowRemaining fills it for a video, and for an interstitial it stays blank.
    caption_ =
        Label(*window, "Caption", "", 56, TextAnchor::MiddleCenter, kLabelBand, kCaptionOffset);

    GameObject* close = engine.CreateObject("CloseButton", window);
    Place(*close, Vector2(1.0f), Vector2(1.0f), Vector2(1.0f), kCloseInset, kCloseSize);
    close->AddComponent<Image>()->color = kCloseColour;
    closeButton_ = close->AddComponent<Button>();
    // The click only leaves a request. The overlay stays on screen until its opener sees the flag
    // and calls Close.
    closeButton_->onClick.Add([this] { closeRequested_ = true; }, this);
    Label(*close, "Label", texts.close, 44, TextAnchor::MiddleCenter);
}

// Destroys the root object this component sits on, so the pointer returned by Open must not be
// used afterwards.
void AdOverlay::Close() {
    Engine::Current().Destroy(&gameObject());
}

void AdOverlay::Update() {
    if (kind_ != Kind::RewardedVideo || finished_)
        return;
    // Unscaled time keeps the countdown going while the game's time scale is zero. The clamp stops
    // a long frame from taking the value below zero.
    remaining_ = std::max(0.0f, remaining_ - Time::unscaledDeltaTime());
    if (remaining_ <= 0.0f)
        finished_ = true;
    // Also runs in the frame that sets finished_, which is when the caption changes to the reward
    // text; later frames return at the top.
    ShowRemaining();
}

void AdOverlay::ShowRemaining() {
    if (kind_ != Kind::RewardedVideo)
        return;
    const OverlayTexts& texts = Texts();
    // Rounding up shows 4.2 s as 5 and keeps 1 on screen until the time is really over. The format
    // string is chosen by language at run time, hence fmt::runtime.
    caption_->text = finished_ ? std::string(texts.rewarded)
                               : fmt::format(fmt::runtime(texts.remaining),
                                             static_cast<int>(std::ceil(remaining_)));
}

}  // namespace platform
