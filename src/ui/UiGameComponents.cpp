/*
 * Ties strings to code so that scene data can refer to it: class names to component types, and
 * method names to member functions. One call to RegisterUiGameComponents does both, and it has to
 * come before loading a scene that uses these names.
 */
#include "ui/UiGameComponents.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/ui/UiMethods.h"
#include "ui/IngameUIManager.h"
#include "ui/UIWaitingCircle.h"
#include "ui/UIZubekaADFail.h"

namespace {

// The interface operations that buttons in the scenes call by name.
void RegisterButtonMethods() {
    using platform::UiMethods;
    using UI = IngameUIManager;
    // Scene buttons find a method by this string, so renaming the C++ method must leave the string
    // as it is, or the scenes must change too.
    UiMethods::Register<UI>("PlayGame", &UI::PlayGame);
    UiMethods::Register<UI>("OnContinueVideoClick", &UI::OnContinueVideoClick);
    UiMethods::Register<UI>("OnGameOverTap", &UI::OnGameOverTap);
    UiMethods::Register<UI>("OpenOption", &UI::OpenOption);
    UiMethods::Register<UI>("SetMute", &UI::SetMute);
    UiMethods::Register<UI>("SetVibe", &UI::SetVibe);
    UiMethods::Register<UI>("GotoMiniGame", &UI::GotoMiniGame);
    UiMethods::Register<UI>("WatchBestGame", &UI::WatchBestGame);
    UiMethods::Register<UI>("GotoMainGame", &UI::GotoMainGame);
    UiMethods::Register<UI>("PlayZubekaRewardedVideo", &UI::PlayZubekaRewardedVideo);
    UiMethods::Register<UI>("ShowZubekaGuide", &UI::ShowZubekaGuide);
    UiMethods::Register<UI>("SendZubekaPoint", &UI::SendZubekaPoint);
    UiMethods::Register<UI>("StartContinueCounting", &UI::StartContinueCounting);
    // Registered for the notice's own type, because the method belongs to it and not to the
    // interface.
    UiMethods::Register<UIZubekaADFail>("OnClickClose", &UIZubekaADFail::OnClickClose);
}

}  // namespace

void RegisterUiGameComponents() {
    using platform::ComponentRegistry;
    ComponentRegistry::Register<IngameUIManager>("IngameUIManager");
    ComponentRegistry::Register<UIWaitingCircle>("UIWaitingCircle");
    ComponentRegistry::Register<UIZubekaADFail>("UIZubekaADFail");
    RegisterButtonMethods();
}
