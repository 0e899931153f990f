/*
 * Ties the names used in scene files to the service's C++ types, and button method names to their
 * member functions. RegisterServiceComponents is the single entry point: it registers the service
 * objects with explicit order numbers, then the boot flow, the dialogs and the dialogs' buttons.
 * The strings are a contract with the scenes, so renaming a class or method in C++ must leave its
 * string as it is, or the scenes must change with it.
 */
#include "service/ServiceComponents.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/ui/UiMethods.h"
#include "service/CloudOnceManager.h"
#include "service/GameMoneyManager.h"
#include "service/PelorinAchievement.h"
#include "service/PelorinNetClient.h"
#include "service/PelorinScene.h"
#include "service/PelorinSettings.h"
#include "service/UIAddAchievementFail.h"
#include "service/UIAddAchievementSuccess.h"
#include "service/UIBIPanel.h"
#include "service/UIFaderPanel.h"
#include "service/UIPelorinCanvas.h"
#include "service/UIPrivacyPolicyPanel.h"
#include "service/UITestPanel.h"
#include "service/UIWebViewPanel.h"
#include "service/UIZubekaDailyLimit.h"
#include "service/UIZubekaOverflow.h"
#include "service/UIZubekaPointGuidePanel.h"
#include "service/UIZubekaSendConfirm.h"
#include "service/UIZubekaSendFail.h"
#include "service/UIZubekaSendSuccess.h"
#include "service/WebView.h"
#include "service/ZubekaPointManager.h"
#include "service/zubekaPointProcess.h"

namespace {

// No order number is passed, so the dialogs take the default of Register. A new dialog needs a
// line here and, for each button that calls it by name, one in RegisterDialogButtons.
void RegisterDialogs() {
    using platform::ComponentRegistry;
    ComponentRegistry::Register<UIAddAchievementSuccess>("UIAddAchievementSuccess");
    ComponentRegistry::Register<UIAddAchievementFail>("UIAddAchievementFail");
    ComponentRegistry::Register<UIZubekaDailyLimit>("UIZubekaDailyLimit");
    ComponentRegistry::Register<UIZubekaOverflow>("UIZubekaOverflow");
    ComponentRegistry::Register<UIZubekaSendConfirm>("UIZubekaSendConfirm");
    ComponentRegistry::Register<UIZubekaSendSuccess>("UIZubekaSendSuccess");
    ComponentRegistry::Register<UIZubekaSendFail>("UIZubekaSendFail");
    ComponentRegistry::Register<UIZubekaPointGuidePanel>("UIZubekaPointGuidePanel");
    ComponentRegistry::Register<UIPrivacyPolicyPanel>("UIPrivacyPolicyPanel");
    ComponentRegistry::Register<UIWebViewPanel>("UIWebViewPanel");
    ComponentRegistry::Register<UITestPanel>("UITestPanel");
}

// The dialog operations that buttons in the scenes call by name.
void RegisterDialogButtons() {
    using platform::UiMethods;
    // Each entry names its type as well as the method, which is how several panels can each have
    // their own "OnClickOK".
    UiMethods::Register<UIAddAchievementSuccess>("OnClickOK", &UIAddAchievementSuccess::OnClickOK);
    UiMethods::Register<UIAddAchievementFail>("OnClickRetry", &UIAddAchievementFail::OnClickRetry);
    UiMethods::Register<UIZubekaDailyLimit>("OnClickOK", &UIZubekaDailyLimit::OnClickOK);
    UiMethods::Register<UIZubekaOverflow>("OnClickOK", &UIZubekaOverflow::OnClickOK);
    // The confirm and the success dialog both offer a market link, each bound to its own member
    // function.
    UiMethods::Register<UIZubekaSendConfirm>("OnClickMarketLink",
                                             &UIZubekaSendConfirm::OnClickMarketLink);
    UiMethods::Register<UIZubekaSendConfirm>("OnClickSend", &UIZubekaSendConfirm::OnClickSend);
    UiMethods::Register<UIZubekaSendConfirm>("OnClickCancel", &UIZubekaSendConfirm::OnClickCancel);
    UiMethods::Register<UIZubekaSendSuccess>("OnClickMarketLink",
                                             &UIZubekaSendSuccess::OnClickMarketLink);
    UiMethods::Register<UIZubekaSendSuccess>("OnClickOK", &UIZubekaSendSuccess::OnClickOK);
    UiMethods::Register<UIZubekaSendFail>("OnClickClose", &UIZubekaSendFail::OnClickClose);
    UiMethods::Register<UIZubekaPointGuidePanel>("OnClickOK", &UIZubekaPointGuidePanel::OnClickOK);
    UiMethods::Register<UIPrivacyPolicyPanel>("OnClickTermsOfService",
                                              &UIPrivacyPolicyPanel::OnClickTermsOfService);
    UiMethods::Register<UIPrivacyPolicyPanel>("OnClickPrivacyPolicy",
                                              &UIPrivacyPolicyPanel::OnClickPrivacyPolicy);
    UiMethods::Register<UIPrivacyPolicyPanel>("OnClickAgree", &UIPrivacyPolicyPanel::OnClickAgree);
    UiMethods::Register<UIWebViewPanel>("OnClickOK", &UIWebViewPanel::OnClickOK);
    UiMethods::Register<UIWebViewPanel>("OnClickCancel", &UIWebViewPanel::OnClickCancel);
    using Test = UITestPanel;
    // Test is just a short local name for UITestPanel; the component itself is registered in
    // RegisterDialogs.
    UiMethods::Register<Test>("OnClickGetAchievements", &Test::OnClickGetAchievements);
    UiMethods::Register<Test>("OnClickAddAchievement", &Test::OnClickAddAchievement);
    UiMethods::Register<Test>("OnClickSendAchievements", &Test::OnClickSendAchievements);
    UiMethods::Register<Test>("OnClickRewardedVideo", &Test::OnClickRewardedVideo);
    UiMethods::Register<Test>("OnClickWindowInterstitial", &Test::OnClickWindowInterstitial);
    UiMethods::Register<Test>("OnClickFullScreenInterstitial",
                              &Test::OnClickFullScreenInterstitial);
}

// The boot scene's flow, its canvas and logo, and the canvas buttons.
void RegisterBootFlow() {
    using platform::ComponentRegistry;
    using platform::UiMethods;
    // Registered without an order number, unlike the service objects, so the flow starts after
    // PelorinSettings::Start has given the client its URL, slug, CA file and size limit.
    ComponentRegistry::Register<PelorinScene>("PelorinScene");
    ComponentRegistry::Register<UIPelorinCanvas>("UIPelorinCanvas");
    ComponentRegistry::Register<UIBIPanel>("UIBIPanel");
    ComponentRegistry::Register<UIFaderPanel>("UIFaderPanel");
    // The canvas is no dialog, so its buttons are bound here; a further canvas button belongs in
    // this function too.
    UiMethods::Register<UIPelorinCanvas>("OnClickPlayOffline",
                                         &UIPelorinCanvas::OnClickPlayOffline);
    UiMethods::Register<UIPelorinCanvas>("OnClickWebViewClose",
                                         &UIPelorinCanvas::OnClickWebViewClose);
}

}  // namespace

// The order numbers carry the dependencies between the service objects; the sequence of the
// Register lines is not what expresses them. Change a number only after checking what the
// component's Awake and Start read from the others.
void RegisterServiceComponents() {
    using platform::ComponentRegistry;
    // Counting up from -100 gives the client -100, the settings -99, the two managers -98, and the
    // achievements and cloud save -97.
    constexpr int kServiceOrder = -100;
    ComponentRegistry::Register<PelorinNetClient>("PelorinNetClient", kServiceOrder);
    // One step after the client, because the settings' Start writes into the client and should
    // find it already set up.
    ComponentRegistry::Register<PelorinSettings>("PelorinSettings", kServiceOrder + 1);
    // GameMoneyManager and ZubekaPointManager share -98, so these numbers promise no order between
    // the two. Neither should count on the other having started.
    ComponentRegistry::Register<GameMoneyManager>("GameMoneyManager", kServiceOrder + 2);
    ComponentRegistry::Register<ZubekaPointManager>("ZubekaPointManager", kServiceOrder + 2);
    // The same holds for this pair at -97: both come after the settings and the managers, but in
    // no stated order to each other.
    ComponentRegistry::Register<PelorinAchievement>("PelorinAchievement", kServiceOrder + 3);
    ComponentRegistry::Register<CloudOnceManager>("CloudOnceManager", kServiceOrder + 3);
    // From here on no order is given, so these two fall in with the ordinary components, behind
    // the service objects.
    ComponentRegistry::Register<zubekaPointProcess>("zubekaPointProcess");
    ComponentRegistry::Register<WebView>("WebView");
    RegisterBootFlow();
    RegisterDialogs();
    RegisterDialogButtons();
}
