#pragma once

#include <string>

#include "platform/core/Component.h"
#include "service/PelorinScene.h"

namespace platform {
class Button;
class GameObject;
class Text;
}  // namespace platform
class UIFaderPanel;

// The boot scene's canvas: shows the panel of each boot state (the two logos, the agreement,
// the web view, or the progress panel with its text), fades the screen, and turns the
// play-offline and web-view close buttons into boot-flow calls.
class UIPelorinCanvas : public platform::Component {
public:
    platform::Ref<UIFaderPanel> uiFader;
    platform::Ref<platform::GameObject> goBIPanel;
    platform::Ref<platform::GameObject> goCIPanel;
    platform::Ref<platform::GameObject> goProgressPanel;
    platform::Ref<platform::GameObject> goWebViewPanel;
    platform::Ref<platform::GameObject> goPrivacyPolicyPanel;
    platform::Ref<platform::Text> txtProgress;
    platform::Ref<platform::Button> btnPlayOffline;
    platform::Ref<platform::Text> txtPlayOffline;
    platform::Ref<platform::Button> btnWebViewClose;

    void VisitFields(platform::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    void ShowWebView(bool show);
    void FadeIn(float duaration);
    void FadeOut(float duaration);
    void SetProgressText(const std::string& progress);
    void ShowPlayOfflineButton(const std::string& btnText);
    void OnClickPlayOffline();
    void OnClickWebViewClose();

private:
    void OnChangeState(PelorinScene::State state);
};
