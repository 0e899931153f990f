/*
 * Drives the reward-points operations through a state machine that accepts a request only while it
 * is Idle. Adding an achievement takes one state; sending points goes straight to the confirmation
 * when the account is linked, and otherwise through token, web page and account check first.
 * Entering a state starts its work, and dialog answers and network replies choose the next state.
 * The states share the stored callback, the page address and the flag that tells how the page was
 * closed. Awake must run before Start, because it registers the handlers that the state changes
 * call.
 */
#include "service/zubekaPointProcess.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/ui/UiMethods.h"
#include "service/PelorinNetClient.h"
#include "service/PelorinSettings.h"
#include "service/UIAddAchievementFail.h"
#include "service/UIAddAchievementSuccess.h"
#include "service/UIWebViewPanel.h"
#include "service/UIZubekaDailyLimit.h"
#include "service/UIZubekaOverflow.h"
#include "service/UIZubekaPointGuidePanel.h"
#include "service/UIZubekaSendConfirm.h"
#include "service/UIZubekaSendFail.h"
#include "service/UIZubekaSendSuccess.h"
#include "service/WebView.h"
#include "service/ZubekaPointManager.h"

using platform::Log;

namespace {

// Reasons handed to the caller's callback when an operation is refused or cancelled. kInvalidState
// is a prefix that is completed with the state's name, as in "Invalid process state: Init".
constexpr const char* kMarketSkipped = "market is skpped";
constexpr const char* kInvalidState = "Invalid process state: ";
constexpr const char* kCantSend = "Cant send zubeka point";
constexpr const char* kCancelOtt = "Cancel OTT";
constexpr const char* kCancelConfirm = "cancel cinfirm";
constexpr const char* kNoClient = "no service client";

// Looks at the dialog's own active flag; an empty reference counts as closed.
template <typename T>
bool IsOpen(const platform::Ref<T>& dialog) {
    return dialog && dialog->gameObject().activeSelf();
}

}  // namespace

const char* zubekaPointProcess::StateName(State state) {
    switch (state) {
        case State::Init:
            return "Init";
        case State::Idle:
            return "Idle";
        case State::AddAchievement:
            return "AddAchievement";
        case State::GetOneTimeToken:
            return "GetOneTimeToken";
        case State::MarketWebView:
            return "MarketWebView";
        case State::GetAccountInfo:
            return "GetAccountInfo";
        case State::SendConfirmationPopup:
            return "SendConfirmationPopup";
        case State::SendAchievements:
            return "SendAchievements";
    }
    // Reached only for a value outside the enumeration. With no default case above, a compiler can
    // warn when a new state has no name.
    return "Unknown";
}

void zubekaPointProcess::VisitFields(platform::FieldVisitor& v) {
    v.Field("goUIWaiting", goUIWaiting);
    v.Field("webView", webView);
    v.Field("uiWebViewPanel", uiWebViewPanel);
    v.Field("uiZubekaDailyLimit", uiZubekaDailyLimit);
    v.Field("uiAddAchievementSuccess", uiAddAchievementSuccess);
    v.Field("uiAddAchievementFail", uiAddAchievementFail);
    v.Field("uiZubekaOverflow", uiZubekaOverflow);
    v.Field("uiZubekaSendConfirm", uiZubekaSendConfirm);
    v.Field("uiZubekaSendSuccess", uiZubekaSendSuccess);
    v.Field("uiZubekaSendFail", uiZubekaSendFail);
    v.Field("uiZubekaADFail", uiZubekaADFail);
    v.Field("uiZubekaGuide", uiZubekaGuide);
}

void zubekaPointProcess::Awake() {
    // The first process stays registered. A later one destroys its whole game object and leaves
    // before it registers handlers, so Current() keeps giving the first.
    if (_instance && _instance.get() != this) {
        platform::Destroy(&gameObject());
        return;
    }
    _instance = this;
    RegisterStates();
    // The machine is built already in Init, before the handlers exist, so the entry step of Init
    // is called by hand.
    Init_Enter();
}

void zubekaPointProcess::Start() {
    // Until this runs the state is Init, and both entry calls are refused.
    _fsm.ChangeState(State::Idle);
}

// GetOneTimeToken and GetAccountInfo have exit handlers, which hide the waiting object whichever
// way the state is left. AddAchievement and SendAchievements show it too, but hide it when their
// reply arrives.
void zubekaPointProcess::RegisterStates() {
    _fsm.OnEnter(State::Init, [this] { Init_Enter(); });
    _fsm.OnEnter(State::Idle, [this] { Idle_Enter(); });
    _fsm.OnEnter(State::AddAchievement, [this] { AddAchievement_Enter(); });
    _fsm.OnEnter(State::GetOneTimeToken, [this] { GetOneTimeToken_Enter(); });
    _fsm.OnExit(State::GetOneTimeToken, [this] { GetOneTimeToken_Exit(); });
    _fsm.OnEnter(State::MarketWebView, [this] { MarketWebView_Enter(); });
    _fsm.OnEnter(State::GetAccountInfo, [this] { GetAccountInfo_Enter(); });
    _fsm.OnExit(State::GetAccountInfo, [this] { GetAccountInfo_Exit(); });
    _fsm.OnEnter(State::SendConfirmationPopup, [this] { SendConfirmationPopup_Enter(); });
    _fsm.OnEnter(State::SendAchievements, [this] { SendAchievements_Enter(); });
}

// ---- entry calls ----

void zubekaPointProcess::AddAchievement(int achievementID, Callback callback) {
    _callback = std::move(callback);
    _addAchievementID = achievementID;
    if (CurrState() != State::Idle) {
        CallBack(kInvalidState + std::string(StateName(CurrState())));
        return;
    }
    if (IsMarketSkipped()) {
        CallBack(kMarketSkipped);
        return;
    }
    _fsm.ChangeState(State::AddAchievement);
}

void zubekaPointProcess::SendZubekaPoint(Callback callback) {
    _callback = std::move(callback);
    if (CurrState() != State::Idle) {
        CallBack(kInvalidState + std::string(StateName(CurrState())));
        return;
    }
    if (!IsSendableZubekaPoint()) {
        CallBack(kCantSend);
        return;
    }
    // IsSendableZubekaPoint is false without settings, so Current() cannot be null here.
    const bool linked = PelorinSettings::Current()->IsConnectedMarket();
    // A linked account is asked for consent at once. An unlinked one starts with a token and
    // reaches the same question after the account check.
    _fsm.ChangeState(linked ? State::SendConfirmationPopup : State::GetOneTimeToken);
}

// A balance of 0 cannot be sent. The game interface uses this same test to show its send button.
bool zubekaPointProcess::IsSendableZubekaPoint() const {
    return !IsMarketSkipped() && ZubekaPointManager::Instance()->GetZubekaPoint() > 0;
}

// Keep these ten dialogs the same as in CloseAllPelorinPopupUI: one that is tested here but not
// closed there would swallow the back key on every press.
bool zubekaPointProcess::IsActivePelorinPopupUI() const {
    return IsOpen(uiZubekaADFail) || IsOpen(uiZubekaGuide) || IsOpen(uiWebViewPanel) ||
           IsOpen(uiZubekaDailyLimit) || IsOpen(uiAddAchievementSuccess) ||
           IsOpen(uiAddAchievementFail) || IsOpen(uiZubekaOverflow) ||
           IsOpen(uiZubekaSendConfirm) || IsOpen(uiZubekaSendSuccess) || IsOpen(uiZubekaSendFail);
}

// Goes through the dialogs' own click handlers, so that their closing steps run as after a press;
// false stands for a refusal. The achievement failure dialog is closed with Show(false) instead,
// which starts no retry here.
void zubekaPointProcess::CloseAllPelorinPopupUI() {
    if (IsOpen(uiZubekaGuide))
        uiZubekaGuide->OnClickOK();
    if (IsOpen(uiWebViewPanel)) {
        uiWebViewPanel->OnClickClose(false);
        // The panel and the page are separate objects, so the page is closed here as well.
        if (webView)
            webView->CloseWebView();
    }
    // This notice is held as a plain component, so its close handler has to be reached by name.
    if (IsOpen(uiZubekaADFail))
        platform::UiMethods::Invoke(*uiZubekaADFail, "OnClickClose", 0);
    if (IsOpen(uiZubekaDailyLimit))
        uiZubekaDailyLimit->OnClickOK();
    if (IsOpen(uiAddAchievementSuccess))
        uiAddAchievementSuccess->OnClickOK();
    if (IsOpen(uiAddAchievementFail))
        uiAddAchievementFail->Show(false);
    if (IsOpen(uiZubekaOverflow))
        uiZubekaOverflow->OnClickOK();
    if (IsOpen(uiZubekaSendConfirm))
        uiZubekaSendConfirm->OnClickClose(false);
    if (IsOpen(uiZubekaSendSuccess))
        uiZubekaSendSuccess->OnClickOK();
    if (IsOpen(uiZubekaSendFail))
        uiZubekaSendFail->OnClickClose();
}

// ---- helpers ----

bool zubekaPointProcess::IsMarketSkipped() {
    PelorinSettings* settings = PelorinSettings::Current();
    // Missing settings count as skipped, so both entry calls refuse before they touch the service.
    return !settings || settings->IsSkipPelorinMarket();
}

void zubekaPointProcess::SetWaiting(bool on) {
    if (goUIWaiting)
        goUIWaiting->SetActive(on);
}

void zubekaPointProcess::CallBack(const std::string& text) {
    // A copy: the caller may start the next operation, which replaces the stored callback.
    Callback callback = _callback;
    // An empty callback is allowed; the operation then ends without a report.
    if (callback)
        callback(text);
}

// ---- states ----

void zubekaPointProcess::Init_Enter() {
    Log::Info("zubekaPointProcess::Init_Enter()");
}

void zubekaPointProcess::Idle_Enter() {
    Log::Info("zubekaPointProcess::Idle_Enter()");
    Log::Info("ZubekaPoint: {}", ZubekaPointManager::Instance()->GetZubekaPoint());
}

void zubekaPointProcess::AddAchievement_Enter() {
    Log::Info("zubekaPointProcess::AddAchievement_Enter()");
    TryAddAchievement();
}

void zubekaPointProcess::GetOneTimeToken_Enter() {
    Log::Info("zubekaPointProcess::GetOneTimeToken_Enter()");
    // Shown before the client is checked; the exit handler hides it on the failure path too.
    SetWaiting(true);
    PelorinNetClient* client = PelorinNetClient::Current();
    if (!client) {
        Log::Error("GetOtt error - {}", kNoClient);
        CallBack(kNoClient);
        _fsm.ChangeState(State::Idle);
        return;
    }
    // The reply may come after this component is destroyed, for example by a scene change, so the
    // lambda holds a reference it can test instead of a bare this.
    platform::Ref<zubekaPointProcess> self(this);
    client->GetOneTimeToken(
        [self](const std::string& error, const std::optional<GetOnTimeTokenAck>& answer) {
            if (!self)
                return;
            // No error text but no answer either is still a failure. The caller then gets "no
            // answer", because an empty text would read as success.
            if (!error.empty() || !answer) {
                const std::string reason = error.empty() ? "no answer" : error;
                Log::Error("GetOtt error - {}", reason);
                self->CallBack(reason);
                self->_fsm.ChangeState(State::Idle);
                return;
            }
            // Stored before the state changes, because MarketWebView_Enter reads it.
            self->_urlVindoMaket = answer->url;
            self->_fsm.ChangeState(State::MarketWebView);
        });
}

void zubekaPointProcess::GetOneTimeToken_Exit() {
    SetWaiting(false);
}

void zubekaPointProcess::MarketWebView_Enter() {
    Log::Info("zubekaPointProcess::MarketWebView_Enter()");
    // Cleared on entry, so a yes given on an earlier page cannot count for this one.
    _webViewSendZP = false;
    if (uiWebViewPanel)
        uiWebViewPanel->Show(true, [this](bool ok) { OnCloseWebView(ok); });
    // With no web view component the address goes to the device instead, and the panel's answer
    // still moves the process on.
    if (webView)
        StartSequence(webView->OpenWebView(_urlVindoMaket));
    else
        platform::Device::OpenURL(_urlVindoMaket);
}

// Both answers lead to the account check, since the player may have linked the account on the page
// before closing it. The flag is set before the state changes, because the check uses it to tell a
// cancel from a go-ahead.
void zubekaPointProcess::OnCloseWebView(bool ok) {
    if (webView)
        webView->CloseWebView();
    _webViewSendZP = ok;
    _fsm.ChangeState(State::GetAccountInfo);
}

void zubekaPointProcess::GetAccountInfo_Enter() {
    Log::Info("zubekaPointProcess::GetAccountInfo_Enter()");
    SetWaiting(true);
    PelorinNetClient* client = PelorinNetClient::Current();
    if (!client) {
        Log::Error("GetAccountInfo error - {}", kNoClient);
        CallBack(kNoClient);
        _fsm.ChangeState(State::Idle);
        return;
    }
    platform::Ref<zubekaPointProcess> self(this);
    client->GetAccountInfo(
        [self](const std::string& error, const std::optional<GetAccountInfoAck>& answer) {
            if (!self)
                return;
            if (!error.empty() || !answer) {
                const std::string reason = error.empty() ? "no answer" : error;
                Log::Error("GetAccountInfo error - {}", reason);
                self->CallBack(reason);
                self->_fsm.ChangeState(State::Idle);
                return;
            }
            PelorinSettings* settings = PelorinSettings::Current();
            // Saved before the cancel test, so a link made on the page is remembered and the next
            // send can go straight to the confirmation.
            if (settings)
                settings->SetIsConnectedMarket(answer->is_connected);
            if (!self->_webViewSendZP) {
                self->CallBack(kCancelOtt);
                self->_fsm.ChangeState(State::Idle);
                return;
            }
            // A go-ahead with the account still not linked starts again with a new token. The
            // round repeats until the link is made, the player cancels or a request fails.
            self->_fsm.ChangeState(answer->is_connected ? State::SendConfirmationPopup
                                                        : State::GetOneTimeToken);
        });
}

void zubekaPointProcess::GetAccountInfo_Exit() {
    SetWaiting(false);
}

void zubekaPointProcess::SendConfirmationPopup_Enter() {
    Log::Info("zubekaPointProcess::SendConfirmationPopup_Enter()");
    // One function serves both the dialog and the fallback below: a yes starts the sending, a no
    // reports the cancel and returns to Idle.
    auto answer = [this](bool send) {
        if (send) {
            _fsm.ChangeState(State::SendAchievements);
            return;
        }
        CallBack(kCancelConfirm);
        _fsm.ChangeState(State::Idle);
    };
    if (uiZubekaSendConfirm) {
        uiZubekaSendConfirm->Show(answer);
        return;
    }
    // Points never leave without the player's consent: no dialog counts as Cancel.
    Log::Warning("zubekaPointProcess::SendConfirmationPopup_Enter() - no confirmation dialog");
    answer(false);
}

void zubekaPointProcess::SendAchievements_Enter() {
    Log::Info("zubekaPointProcess::SendAchievements_Enter()");
    SetWaiting(true);
    platform::Ref<zubekaPointProcess> self(this);
    PelorinAchievement::Current()->SendAchievement(
        [self](ErrorCode code, const std::string& error) {
            if (!self)
                return;
            self->SetWaiting(false);
            if (code == ErrorCode::None) {
                if (self->uiZubekaSendSuccess)
                    self->uiZubekaSendSuccess->Show();
            } else {
                Log::Error("SendAchievements_Enter error - {}", error);
                if (self->uiZubekaSendFail)
                    self->uiZubekaSendFail->Show();
            }
            self->CallBack(error);
            self->_fsm.ChangeState(State::Idle);
        });
}

// ---- adding an achievement ----

void zubekaPointProcess::TryAddAchievement() {
    // Runs for the first attempt and again as the retry of the failure dialog, which is why the
    // achievement id is kept in a member.
    SetWaiting(true);
    platform::Ref<zubekaPointProcess> self(this);
    PelorinAchievement::Current()->AddAchievement(
        _addAchievementID, [self](ErrorCode code, const std::string& error, bool overflow) {
            if (self)
                self->OnAchievementResult(code, error, overflow);
        });
}

void zubekaPointProcess::OnAchievementResult(ErrorCode errCode, const std::string& err,
                                             bool isOverflowZubeka) {
    SetWaiting(false);
    PelorinAchievement* achievement = PelorinAchievement::Current();
    // The row supplies the points to show; an id without a row shows 0.
    const PelorinAchievement::Table* table = achievement->GetTable(_addAchievementID);
    // Add and CountLimit have dialogs of their own, and any other code takes the last branch, so a
    // new kind of refusal needs its own case here.
    if (errCode == ErrorCode::Add) {
        if (uiAddAchievementFail)
            uiAddAchievementFail->Show(true, [this] { TryAddAchievement(); });
    } else if (errCode == ErrorCode::CountLimit) {
        if (uiZubekaDailyLimit)
            uiZubekaDailyLimit->Show();
    } else {
        if (uiAddAchievementSuccess)
            uiAddAchievementSuccess->Show(table ? table->point : 0);
        // Comes in addition to the success dialog and shows the limit itself, 2000 by default, not
        // the points just added.
        if (isOverflowZubeka && uiZubekaOverflow)
            uiZubekaOverflow->Show(ZubekaPointManager::Instance()->GetOverflowLimt());
        achievement->GetAchievements(nullptr);
        CallBack(err);
    }
    _fsm.ChangeState(State::Idle);
}
