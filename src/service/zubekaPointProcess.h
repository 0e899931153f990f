#pragma once

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/fsm/StateMachine.h"
#include "service/PelorinAchievement.h"

namespace platform {
class GameObject;
}
class WebView;
class UIWebViewPanel;
class UIZubekaDailyLimit;
class UIAddAchievementSuccess;
class UIAddAchievementFail;
class UIZubekaOverflow;
class UIZubekaSendConfirm;
class UIZubekaSendSuccess;
class UIZubekaSendFail;
class UIZubekaPointGuidePanel;

// The game scene's single entry to the reward-points service: reports achievements, sends
// the collected points to the market account (signing in through a one-time token first when
// the account is not linked), one operation at a time, and shows the outcome in the service
// dialogs. Each caller's callback gets "" on success, else the reason.
class zubekaPointProcess : public platform::Component {
public:
    enum class State {
        Init = 0,
        Idle = 1,
        AddAchievement = 2,
        GetOneTimeToken = 3,
        MarketWebView = 4,
        GetAccountInfo = 5,
        SendConfirmationPopup = 6,
        SendAchievements = 7,
    };
    using Callback = std::function<void(const std::string&)>;

    platform::Ref<platform::GameObject> goUIWaiting;
    platform::Ref<WebView> webView;
    platform::Ref<UIWebViewPanel> uiWebViewPanel;
    platform::Ref<UIZubekaDailyLimit> uiZubekaDailyLimit;
    platform::Ref<UIAddAchievementSuccess> uiAddAchievementSuccess;
    platform::Ref<UIAddAchievementFail> uiAddAchievementFail;
    platform::Ref<UIZubekaOverflow> uiZubekaOverflow;
    platform::Ref<UIZubekaSendConfirm> uiZubekaSendConfirm;
    platform::Ref<UIZubekaSendSuccess> uiZubekaSendSuccess;
    platform::Ref<UIZubekaSendFail> uiZubekaSendFail;
    // The points-video failure notice of the interface; closed through its "OnClickClose".
    platform::Ref<platform::Component> uiZubekaADFail;
    platform::Ref<UIZubekaPointGuidePanel> uiZubekaGuide;

    // The process registered on creation; null when there is none.
    static zubekaPointProcess* Current() { return _instance.get(); }
    static const char* StateName(State state);

    void VisitFields(platform::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;

    void AddAchievement(int achievementID, Callback callback);
    void SendZubekaPoint(Callback callback);
    bool IsSendableZubekaPoint() const;
    bool IsActivePelorinPopupUI() const;
    void CloseAllPelorinPopupUI();
    State CurrState() const { return _fsm.CurrState(); }

private:
    using ErrorCode = PelorinAchievement::ErrorCode;

    void RegisterStates();
    static bool IsMarketSkipped();
    void SetWaiting(bool on);
    void CallBack(const std::string& text);

    void Init_Enter();
    void Idle_Enter();
    void AddAchievement_Enter();
    void GetOneTimeToken_Enter();
    void GetOneTimeToken_Exit();
    void MarketWebView_Enter();
    void GetAccountInfo_Enter();
    void GetAccountInfo_Exit();
    void SendConfirmationPopup_Enter();
    void SendAchievements_Enter();

    void TryAddAchievement();
    void OnAchievementResult(ErrorCode errCode, const std::string& err, bool isOverflowZubeka);
    void OnCloseWebView(bool ok);

    platform::StateMachine<State> _fsm{*this, State::Init};
    int _addAchievementID = 0;
    std::string _urlVindoMaket;
    Callback _callback;
    bool _webViewSendZP = false;

    static inline platform::Ref<zubekaPointProcess> _instance;
};
