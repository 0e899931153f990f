#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/fsm/StateMachine.h"

class UIPelorinCanvas;
class WebView;

// The boot flow: two logo screens, the one-time agreement, the cloud-save sign-in, the service
// user ID (from the cloud save, or newly issued and then saved), the account and the
// achievement history, then the game scene. Any failure stops on an error screen from which the
// player continues offline; an outdated app skips the service for the run.
class PelorinScene : public platform::Component {
public:
    enum class State {
        Init = 0,
        BI = 1,
        CI = 2,
        PrivacyPolicy = 3,
        InitializeModules = 4,
        GetIdFromStorage = 5,
        GetId = 6,
        GetAccountInfo = 7,
        GetOneTimeToken = 8,
        MarketWebView = 9,
        GetAchievements = 10,
        Error = 11,
        GoNextScene = 12,
    };
    enum class ProgressTextType {
        InitializeCloud = 0,
        CheckingID = 1,
        GettingID = 2,
        CannotGetUserID = 3,
        CannotSaveUserID = 4,
        GettingAccountInfo = 5,
        GetAccountInfoError = 6,
        GettingAchievements = 7,
        GetAchievementsError = 8,
        Loading = 9,
        ServerConnectionFailed = 10,
        ServerConnectionFailedTryAgain = 11,
        GPGSCloudConnectionFailed = 12,
        GPGSCloudConnectionFailedNotice1 = 13,
        GPGSCloudConnectionFailedNotice2 = 14,
        GPGSCloudConnectionFailedNotice3 = 15,
        GPGSCloudConnectionFailedNotice4 = 16,
        GameCenterConnectionFailed = 17,
        GameCenterConnectionFailedNotice1 = 18,
        GameCenterConnectionFailedNotice2 = 19,
        GameCenterConnectionFailedNotice3 = 20,
        GameCenterConnectionFailedNotice4 = 21,
        PlayOffline = 22,
    };
    friend constexpr auto EnumNames(ProgressTextType) {
        using enum ProgressTextType;
        return std::to_array<platform::EnumName<ProgressTextType>>(
            {{InitializeCloud, "InitializeCloud"},
             {CheckingID, "CheckingID"},
             {GettingID, "GettingID"},
             {CannotGetUserID, "CannotGetUserID"},
             {CannotSaveUserID, "CannotSaveUserID"},
             {GettingAccountInfo, "GettingAccountInfo"},
             {GetAccountInfoError, "GetAccountInfoError"},
             {GettingAchievements, "GettingAchievements"},
             {GetAchievementsError, "GetAchievementsError"},
             {Loading, "Loading"},
             {ServerConnectionFailed, "ServerConnectionFailed"},
             {ServerConnectionFailedTryAgain, "ServerConnectionFailedTryAgain"},
             {GPGSCloudConnectionFailed, "GPGSCloudConnectionFailed"},
             {GPGSCloudConnectionFailedNotice1, "GPGSCloudConnectionFailedNotice1"},
             {GPGSCloudConnectionFailedNotice2, "GPGSCloudConnectionFailedNotice2"},
             {GPGSCloudConnectionFailedNotice3, "GPGSCloudConnectionFailedNotice3"},
             {GPGSCloudConnectionFailedNotice4, "GPGSCloudConnectionFailedNotice4"},
             {GameCenterConnectionFailed, "GameCenterConnectionFailed"},
             {GameCenterConnectionFailedNotice1, "GameCenterConnectionFailedNotice1"},
             {GameCenterConnectionFailedNotice2, "GameCenterConnectionFailedNotice2"},
             {GameCenterConnectionFailedNotice3, "GameCenterConnectionFailedNotice3"},
             {GameCenterConnectionFailedNotice4, "GameCenterConnectionFailedNotice4"},
             {PlayOffline, "PlayOffline"}});
    }
    struct TextInfo {
        ProgressTextType type = ProgressTextType::InitializeCloud;
        std::string english;
        std::string japanese;
        NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(TextInfo, type, english, japanese)
    };
    using ChangePelorinSceneStateHandler = std::function<void(State)>;

    static constexpr const char* KEY_AGREE_PRIVACY_POLICY = "Pelorin_Agree_PrivacyPolicy";

    bool skipAuth = false;
    platform::Ref<UIPelorinCanvas> uiCanvas;
    platform::Ref<WebView> webView;
    float fadeDuaration = 1.0f;
    float waitFadeDuaration = 1.0f;
    std::vector<TextInfo> localTexts;

    // Raised right after every state change request, with the requested state.
    static inline platform::Event<State> OnChangePelorinSceneState;

    // The boot flow of the loaded scenes; null (and the warning "Nothing") when there is none.
    static PelorinScene* Current();
    // Plays offline in every boot flow of this run, as if the scene set skipAuth.
    static void SkipAuthForThisRun(bool skip) { _skipAuthForRun = skip; }
    static const char* StateName(State state);

    void VisitFields(platform::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;

    void SetState(State state);
    State CurrState() const { return _fsm.CurrState(); }
    void AgreePrivacyPolicy();
    void SkipPelorinMarket();
    void CloseWebView();

    std::string GetProgressText(ProgressTextType type) const;
    void SetProgressText(ProgressTextType type);
    void SetProgressText(const std::string& text);
    // The failure texts of the error screen, one line per text, each ending with a line break.
    std::string CloudFailureText() const;
    std::string ServerFailureText(ProgressTextType heading) const;

    static bool IsAgreePrivacyPolicy();
    static void SaveAgreePrivacyPolicy();

    void InitStorage(std::function<void()> callback);
    void LoadPelorinUserID(std::function<void(const std::string&)> cbResult);
    void SavePelorinUserID(const std::string& id, std::function<void(bool)> cbResult);

private:
    using Line = std::optional<ProgressTextType>;  // none: a blank line
    std::string FailureText(std::initializer_list<Line> lines) const;
    void RegisterStates();
    void ListenToPrivacyPanel();
    void Fail(const std::string& text);
    void FailServer(ProgressTextType heading);

    void Init_Enter();
    platform::Sequence BI_Enter();
    platform::Sequence CI_Enter();
    platform::Sequence FadeInOut();
    void PrivacyPolicy_Enter();
    void InitializeModules_Enter();
    void GetIdFromStorage_Enter();
    void GetId_Enter();
    void OnUserIDSaved(const std::string& id, bool saved);
    void GetAccountInfo_Enter();
    void GetOneTimeToken_Enter();
    void WebView_Enter();
    void GetAchievements_Enter();
    void Error_Enter();
    void GoNextScene_Enter();

    platform::StateMachine<State> _fsm{*this, State::Init};
    std::string _urlVindoMaket;

    static inline bool _skipAuthForRun = false;
};
