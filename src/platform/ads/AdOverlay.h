#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {

class Button;
class Text;

// What the desktop advert SDKs show: a screen-space canvas drawn over everything, with a dark
// full-screen backdrop that catches every touch (so the flippers ignore them), the house advert
// picture in a window or filling the screen, and a close button. A video overlay also counts
// down its length in real time and then reports that it was watched to the end.
// The overlay outlives scene loads; the SDK that opened it polls it and closes it.
class AdOverlay : public Component {
public:
    enum class Kind { Interstitial, RewardedVideo };

    static constexpr int kSortingOrder = 32000;
    static constexpr const char* kPicture = "ads/house_ad.png";

    // Builds the overlay's object tree and returns its component. `videoSeconds` is used by
    // RewardedVideo overlays only.
    static AdOverlay* Open(Kind kind, bool fullScreen, float videoSeconds = 0.0f);
    void Close();

    void Update() override;

    // The player pressed the close button.
    bool closeRequested() const { return closeRequested_; }
    // A video overlay has played to its end.
    bool finished() const { return finished_; }
    float remainingSeconds() const { return remaining_; }
    Button* closeButton() const { return closeButton_.get(); }
    Text* caption() const { return caption_.get(); }

private:
    void Build(Kind kind, bool fullScreen);
    void ShowRemaining();

    Kind kind_ = Kind::Interstitial;
    float remaining_ = 0.0f;
    bool closeRequested_ = false;
    bool finished_ = false;
    Ref<Button> closeButton_;
    Ref<Text> caption_;
};

}  // namespace platform
