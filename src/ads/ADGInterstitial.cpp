/*
 * Drives one interstitial slot through the interstitial SDK, from setup to the close of a shown
 * advert. Init passes the settings on and starts a sequence that polls the SDK until it can be
 * called, then requests the first advert. ShowInterstitial stores the requester's callback, and
 * the SDK's close message later hands that callback its text. A failed load and a close each
 * request a new advert, which keeps the slot filled. The SDK is looked up afresh for every call,
 * and without one the calls do nothing beyond logging.
 */
#include "ads/ADGInterstitial.h"

#include "ads/AdSdkCalls.h"
#include "platform/ads/InterstitialSdk.h"
#include "platform/ads/SdkMessages.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace Dovu3::ADG {

using platform::Log;

// The strings are the names under which the settings are visited. The stored callback and the last
// message are run-time state and stay out.
void ADGInterstitial::VisitFields(platform::FieldVisitor& v) {
    v.Field("autoInit", autoInit);
    v.Field("isInterstitialTest", isInterstitialTest);
    v.Field("iOSInterLocationID", iOSInterLocationID);
    v.Field("androidInterLocationID", androidInterLocationID);
    v.Field("backgroundType", backgroundType);
    v.Field("closeButtonType", closeButtonType);
    v.Field("span", span);
    v.Field("isPercentage", isPercentage);
    v.Field("isPreventAccidentClick", isPreventAccidentClick);
    v.Field("isInterstitialFullScreen", isInterstitialFullScreen);
    v.Field("messageObjName", messageObjName);
}

// Ties each message name to the method that handles it. The names are plain strings, so renaming a
// method does not change the message it answers to.
void ADGInterstitial::RegisterMessages() {
    using platform::SdkMessages;
    SdkMessages::Register<ADGInterstitial>("ADGReceiveAd", &ADGInterstitial::ADGReceiveAd);
    SdkMessages::Register<ADGInterstitial>("ADGFailedToReceiveAd",
                                           &ADGInterstitial::ADGFailedToReceiveAd);
    SdkMessages::Register<ADGInterstitial>("ADGExceedErrorLimit",
                                           &ADGInterstitial::ADGExceedErrorLimit);
    SdkMessages::Register<ADGInterstitial>("ADGNeedConnection",
                                           &ADGInterstitial::ADGNeedConnection);
    SdkMessages::Register<ADGInterstitial>("ADGInterstitialClose",
                                           &ADGInterstitial::ADGInterstitialClose);
}

// A slot with autoInit set initialises itself here, in addition to any Init call ADGManager makes
// on it.
void ADGInterstitial::Start() {
    if (autoInit)
        Init();
}

void ADGInterstitial::OnApplicationQuit() {
    Finish();
}

platform::InterstitialSdk* ADGInterstitial::Sdk() const {
    return platform::Engine::Current().GetSystem<platform::InterstitialSdk>();
}

void ADGInterstitial::Init() {
    platform::InterstitialSdk* sdk = Sdk();
    if (!sdk) {
        Log::Warning("ADGInterstitial({})::Init() - no interstitial SDK", messageObjName);
        return;
    }
    // The values are matched to the fields of InterstitialSetup by position. Swapping two
    // neighbours of the same type, such as backgroundType and closeButtonType, would still compile
    // and send wrong settings.
    InitInterstitialSdk(
        *sdk, InterstitialSetup{isInterstitialTest, iOSInterLocationID, androidInterLocationID,
                                backgroundType, closeButtonType, span, isPercentage,
                                isPreventAccidentClick, isInterstitialFullScreen, messageObjName});
    StartSequence(WaitForFinishInitInterstitial(kWaitIntervalSec, kWaitCount));
}

// Checks first and waits afterwards, so an SDK that is ready at once gets its load request without
// delay. With an interval of 1 second and a count of 10, the checks fall at about 0, 1, 2 and so
// on up to 9 seconds. If the last one fails too, the sequence ends after one more wait without
// requesting an advert.
platform::Sequence ADGInterstitial::WaitForFinishInitInterstitial(float waitIntervalSec,
                                                                  int waitCount) {
    for (int i = 0; i < waitCount; ++i) {
        if (CanCallInterstitial()) {
            LoadInterstitial();
            co_return;
        }
        co_await platform::WaitSeconds{waitIntervalSec};
    }
}

bool ADGInterstitial::CanCallInterstitial() {
    platform::InterstitialSdk* sdk = Sdk();
    if (!sdk)
        return false;
    Log::Info("ADGInterstitial({})::CanCallInterstitial() - {}", messageObjName,
              sdk->CanCallInterstitial());
    return sdk->CanCallInterstitial();
}

void ADGInterstitial::LoadInterstitial() {
    Log::Info("ADGInterstitial({})::LoadInterstitial()", messageObjName);
    if (platform::InterstitialSdk* sdk = Sdk())
        sdk->LoadInterstitial();
}

void ADGInterstitial::ShowInterstitial(AdCallback callback) {
    Log::Info("ADGInterstitial({})::ShowInterstitial()", messageObjName);
    // There is room for one callback: a new request replaces an earlier one that has not been
    // answered yet.
    _cbFinishInterstitial = std::move(callback);
    if (platform::InterstitialSdk* sdk = Sdk())
        sdk->ShowInterstitial();
}

void ADGInterstitial::Finish() {
    if (platform::InterstitialSdk* sdk = Sdk())
        sdk->FinishInterstitial();
}

void ADGInterstitial::ADGReceiveAd(const std::string& msg) {
    Log::Info("ADGInterstitial({})::ADGReceiveAd() - {}", messageObjName, msg);
}

void ADGInterstitial::ADGFailedToReceiveAd(const std::string& msg) {
    Log::Warning("ADGInterstitial({})::ADGFailedToReceiveAd() - {}", messageObjName, msg);
    // Asks again at once, with no delay or retry count on this side. The handlers for
    // ADGExceedErrorLimit and ADGNeedConnection only log, so no new request follows from them.
    LoadInterstitial();
}

void ADGInterstitial::ADGExceedErrorLimit(const std::string& msg) {
    Log::Warning("ADGInterstitial({})::ADGExceedErrorLimit() - {}", messageObjName, msg);
}

void ADGInterstitial::ADGNeedConnection(const std::string& msg) {
    Log::Warning("ADGInterstitial({})::ADGNeedConnection() - {}", messageObjName, msg);
}

void ADGInterstitial::ADGInterstitialClose(const std::string& msg) {
    Log::Info("ADGInterstitial({})::ADGInterstitialClose() - {}", messageObjName, msg);
    _sb = msg;
    if (_cbFinishInterstitial) {
        // The callback is moved out and the member cleared before the call, so each request is
        // answered at most once. The callback may itself call ShowInterstitial, and the new
        // callback it stores is not wiped afterwards.
        AdCallback callback = std::move(_cbFinishInterstitial);
        _cbFinishInterstitial = nullptr;
        callback(_sb);
    }
    Log::Info("ADGInterstitial({})::ADGInterstitialClose() - Call LoadInterstitial()",
              messageObjName);
    LoadInterstitial();
}

}  // namespace Dovu3::ADG
