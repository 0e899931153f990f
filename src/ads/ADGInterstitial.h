#pragma once

#include <string>

#include "ads/AdCallback.h"
#include "platform/core/Component.h"

namespace platform {
class InterstitialSdk;
}

namespace Dovu3::ADG {

// One interstitial slot: hands its settings to the interstitial SDK, waits until the SDK can be
// called, keeps an advert loaded, shows it on request and tells the requester when it closes.
// The SDK's reports arrive as messages to the object named messageObjName, which must be this
// slot's object.
class ADGInterstitial : public platform::Component {
public:
    bool autoInit = false;
    bool isInterstitialTest = false;
    std::string iOSInterLocationID = "48549";
    std::string androidInterLocationID = "48549";
    int backgroundType = 2;
    int closeButtonType = 2;
    int span = 0;
    bool isPercentage = false;
    bool isPreventAccidentClick = false;
    bool isInterstitialFullScreen = true;
    std::string messageObjName = "ADGInterstitial";

    void VisitFields(platform::FieldVisitor& v) override;
    void Start() override;
    void OnApplicationQuit() override;

    void Init();
    platform::Sequence WaitForFinishInitInterstitial(float waitIntervalSec, int waitCount);
    bool CanCallInterstitial();
    void LoadInterstitial();
    void ShowInterstitial(AdCallback callback);
    void Finish();

    // The SDK's messages.
    void ADGReceiveAd(const std::string& msg);
    void ADGFailedToReceiveAd(const std::string& msg);
    void ADGExceedErrorLimit(const std::string& msg);
    void ADGNeedConnection(const std::string& msg);
    void ADGInterstitialClose(const std::string& msg);

    // Makes the SDK's messages reach this class.
    static void RegisterMessages();

private:
    static constexpr float kWaitIntervalSec = 1.0f;
    static constexpr int kWaitCount = 10;

    platform::InterstitialSdk* Sdk() const;

    std::string _sb;
    AdCallback _cbFinishInterstitial;
};

}  // namespace Dovu3::ADG
