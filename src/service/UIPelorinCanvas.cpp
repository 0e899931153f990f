/*
 * Listens to the boot scene's state changes while enabled and shows the panel that belongs to the
 * new state. Calls from outside set the progress text, start fades and bring up the play-offline
 * button, while button presses go back to the current PelorinScene. Object references that are not
 * set are skipped throughout.
 */
#include "service/UIPelorinCanvas.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "service/UIFaderPanel.h"

namespace {

void SetShown(const platform::Ref<platform::GameObject>& panel, bool shown) {
    if (panel)
        panel->SetActive(shown);
}

}  // namespace

void UIPelorinCanvas::VisitFields(platform::FieldVisitor& v) {
    v.Field("uiFader", uiFader);
    v.Field("goBIPanel", goBIPanel);
    v.Field("goCIPanel", goCIPanel);
    v.Field("goProgressPanel", goProgressPanel);
    v.Field("goWebViewPanel", goWebViewPanel);
    v.Field("goPrivacyPolicyPanel", goPrivacyPolicyPanel);
    v.Field("txtProgress", txtProgress);
    v.Field("btnPlayOffline", btnPlayOffline);
    v.Field("txtPlayOffline", txtPlayOffline);
    v.Field("btnWebViewClose", btnWebViewClose);
}

void UIPelorinCanvas::OnEnable() {
    // The subscription is registered under this object as owner, which is how OnDisable finds it
    // again; the lambda holds a bare this pointer and must not outlive the component.
    PelorinScene::OnChangePelorinSceneState.Add(
        [this](PelorinScene::State state) { OnChangeState(state); }, this);
}

void UIPelorinCanvas::OnDisable() {
    PelorinScene::OnChangePelorinSceneState.RemoveOwner(this);
}

// The privacy panel is left alone here: it hides itself once the player agrees.
void UIPelorinCanvas::OnChangeState(PelorinScene::State state) {
    using State = PelorinScene::State;
    // Hiding first and showing one panel after means that no case has to know which state came
    // before.
    SetShown(goBIPanel, false);
    SetShown(goCIPanel, false);
    SetShown(goProgressPanel, false);
    ShowWebView(false);
    switch (state) {
        case State::BI:
            SetShown(goBIPanel, true);
            break;
        case State::CI:
            SetShown(goCIPanel, true);
            break;
        case State::PrivacyPolicy:
            SetShown(goPrivacyPolicyPanel, true);
            break;
        case State::MarketWebView:
            ShowWebView(true);
            break;
        // States without a panel of their own share the progress panel, and so does a state added
        // later without a case here.
        default:
            SetShown(goProgressPanel, true);
            break;
    }
}

void UIPelorinCanvas::ShowWebView(bool show) {
    SetShown(goWebViewPanel, show);
    // The close button follows the panel: OnClickWebViewClose turns it off, and the next
    // ShowWebView(true) makes it usable again.
    if (btnWebViewClose)
        btnWebViewClose->interactable = show;
}

void UIPelorinCanvas::FadeIn(float duaration) {
    if (uiFader)
        uiFader->FadeIn(duaration);
}

void UIPelorinCanvas::FadeOut(float duaration) {
    if (uiFader)
        uiFader->FadeOut(duaration);
}

void UIPelorinCanvas::SetProgressText(const std::string& progress) {
    if (txtProgress)
        txtProgress->text = progress;
}

void UIPelorinCanvas::ShowPlayOfflineButton(const std::string& btnText) {
    // The label is set before the button appears, so that it does not come up with its old text.
    if (txtPlayOffline)
        txtPlayOffline->text = btnText;
    if (btnPlayOffline)
        btnPlayOffline->gameObject().SetActive(true);
}

// A pressed button turns itself off, so that a second press does nothing.
void UIPelorinCanvas::OnClickPlayOffline() {
    if (btnPlayOffline) {
        // A press that arrives while the button is off ends here and does not reach the scene.
        if (!btnPlayOffline->interactable)
            return;
        btnPlayOffline->interactable = false;
    }
    if (PelorinScene* scene = PelorinScene::Current())
        scene->SkipPelorinMarket();
}

void UIPelorinCanvas::OnClickWebViewClose() {
    if (btnWebViewClose) {
        if (!btnWebViewClose->interactable)
            return;
        btnWebViewClose->interactable = false;
    }
    if (PelorinScene* scene = PelorinScene::Current())
        scene->CloseWebView();
}
