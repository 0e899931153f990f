/*
 * Runs the game's start-up as a state machine: splash fades, privacy agreement, cloud sign-in,
 * user ID, account info, achievements, and finally the load of the game scene. Entering a state
 * starts its work, and the answer's callback calls SetState for the next one, so the order of the
 * boot lies in these callbacks. The user ID comes from cloud storage or, if none is stored there,
 * from the service. GetOneTimeToken and MarketWebView form a side branch that CloseWebView leads
 * back to GetAccountInfo. Failures go through Fail, which shows a text and enters Error;
 * SkipPelorinMarket jumps straight to the game scene.
 */
#include "service/PelorinScene.h"

#include <utility>

#include "platform/core/CredentialMask.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/prefs/PlayerPrefs.h"
#include "service/CloudOnceManager.h"
#include "service/PelorinAchievement.h"
#include "service/PelorinNetClient.h"
#include "service/PelorinSettings.h"
#include "service/UIPelorinCanvas.h"
#include "service/UIPrivacyPolicyPanel.h"
#include "service/WebView.h"
#include "service/ZubekaPointManager.h"

using platform::CredentialMask;
using platform::Log;
using Type = PelorinScene::ProgressTextType;

namespace {

// Stands in for the service's error text when there is no client to ask; GetOneTimeToken_Enter
// also shows it to the player.
constexpr const char* kNoClient = "no service client";

}  // namespace

PelorinScene* PelorinScene::Current() {
    // Looks the scene object up on each call and may return null, so callers must test the result.
    PelorinScene* found = platform::FindObjectOfType<PelorinScene>();
    if (!found)
        Log::Warning("PelorinScene::Current() - Nothing");
    return found;
}

const char* PelorinScene::StateName(State state) {
    // The switch has no default, so a compiler with switch warnings on can point out a state added
    // without a name. "Unknown" is left for values outside the listed ones.
    switch (state) {
        case State::Init:
            return "Init";
        case State::BI:
            return "BI";
        case State::CI:
            return "CI";
        case State::PrivacyPolicy:
            return "PrivacyPolicy";
        case State::InitializeModules:
            return "InitializeModules";
        case State::GetIdFromStorage:
            return "GetIdFromStorage";
        case State::GetId:
            return "GetId";
        case State::GetAccountInfo:
            return "GetAccountInfo";
        case State::GetOneTimeToken:
            return "GetOneTimeToken";
        case State::MarketWebView:
            return "MarketWebView";
        case State::GetAchievements:
            return "GetAchievements";
        case State::Error:
            return "Error";
        case State::GoNextScene:
            return "GoNextScene";
    }
    return "Unknown";
}

void PelorinScene::VisitFields(platform::FieldVisitor& v) {
    v.Field("skipAuth", skipAuth);
    v.Field("uiCanvas", uiCanvas);
    v.Field("webView", webView);
    v.Field("fadeDuaration", fadeDuaration);
    v.Field("waitFadeDuaration", waitFadeDuaration);
    v.Field("localTexts", localTexts);
}

void PelorinScene::Awake() {
    // The run-wide flag can turn skipAuth on but not off: a scene whose own field is already true
    // keeps it.
    if (_skipAuthForRun)
        skipAuth = true;
    // The handlers must be registered before Start asks for the first state. Init_Enter is called
    // directly, not through SetState, so no state-change event is raised for Init.
    RegisterStates();
    Init_Enter();
}

void PelorinScene::Start() {
    ListenToPrivacyPanel();
    // The play-offline button speaks the system language, as every other boot text does.
    if (uiCanvas)
        uiCanvas->ShowPlayOfflineButton(GetProgressText(ProgressTextType::PlayOffline));
    // Comes last, so the agreement listener and the button text are in place before the boot
    // begins to move.
    SetState(State::BI);
}

void PelorinScene::RegisterStates() {
    // BI and CI are registered as sequences because their handlers wait for fades over several
    // frames. The other handlers return at once, and their states are left later by a callback or
    // an outside call. A new state needs a line here as well as one in StateName.
    _fsm.OnEnter(State::Init, [this] { Init_Enter(); });
    _fsm.OnEnterSequence(State::BI, [this] { return BI_Enter(); });
    _fsm.OnEnterSequence(State::CI, [this] { return CI_Enter(); });
    _fsm.OnEnter(State::PrivacyPolicy, [this] { PrivacyPolicy_Enter(); });
    _fsm.OnEnter(State::InitializeModules, [this] { InitializeModules_Enter(); });
    _fsm.OnEnter(State::GetIdFromStorage, [this] { GetIdFromStorage_Enter(); });
    _fsm.OnEnter(State::GetId, [this] { GetId_Enter(); });
    _fsm.OnEnter(State::GetAccountInfo, [this] { GetAccountInfo_Enter(); });
    _fsm.OnEnter(State::GetOneTimeToken, [this] { GetOneTimeToken_Enter(); });
    _fsm.OnEnter(State::MarketWebView, [this] { WebView_Enter(); });
    _fsm.OnEnter(State::GetAchievements, [this] { GetAchievements_Enter(); });
    _fsm.OnEnter(State::Error, [this] { Error_Enter(); });
    _fsm.OnEnter(State::GoNextScene, [this] { GoNextScene_Enter(); });
}

// The agreement panel of the canvas reports the player's agreement here.
void PelorinScene::ListenToPrivacyPanel() {
    // Without the canvas, the panel object or its component, nothing is subscribed. The
    // PrivacyPolicy state then stays until AgreePrivacyPolicy is called some other way.
    if (!uiCanvas || !uiCanvas->goPrivacyPolicyPanel)
        return;
    auto* panel = uiCanvas->goPrivacyPolicyPanel->GetComponent<UIPrivacyPolicyPanel>();
    if (!panel)
        return;
    platform::Ref<PelorinScene> self(this);
    panel->onAgree.Add(
        [self] {
            // The panel may report after this scene object is gone, so the reference is tested
            // before use.
            if (self)
                self->AgreePrivacyPolicy();
        },
        this);
}

// ---- calls ----

void PelorinScene::SetState(State state) {
    // State changes go through here and not straight to the machine, because a direct ChangeState
    // would leave the listeners of OnChangePelorinSceneState uninformed.
    _fsm.ChangeState(state);
    OnChangePelorinSceneState.Raise(state);
}

void PelorinScene::AgreePrivacyPolicy() {
    // The agreement is stored before the boot moves on, so the next start finds it in CI_Enter and
    // passes over the PrivacyPolicy state.
    SaveAgreePrivacyPolicy();
    SetState(State::InitializeModules);
}

void PelorinScene::SkipPelorinMarket() {
    // Records the skip in the settings, then bypasses sign-in, account and achievements. Reached
    // from CI_Enter when skipAuth is set and from GetAccountInfo_Enter when the app is newer than
    // the service's public version.
    if (PelorinSettings* settings = PelorinSettings::Current())
        settings->SkipPelorinMarket(true);
    SetState(State::GoNextScene);
}

void PelorinScene::CloseWebView() {
    if (webView)
        webView->CloseWebView();
    // Goes back to the account query rather than forward, because the player may have connected
    // the market account in the browser; the query reads the connection flag anew.
    SetState(State::GetAccountInfo);
}

std::string PelorinScene::GetProgressText(ProgressTextType type) const {
    // Japanese is used on a Japanese system and English on any other. The first entry of the type
    // wins, so a duplicate further down localTexts has no effect, and a type without an entry
    // gives "".
    const bool japanese = platform::Device::systemLanguage() == platform::SystemLanguage::Japanese;
    for (const TextInfo& info : localTexts) {
        if (info.type == type)
            return japanese ? info.japanese : info.english;
    }
    return "";
}

void PelorinScene::SetProgressText(ProgressTextType type) {
    SetProgressText(GetProgressText(type));
}

void PelorinScene::SetProgressText(const std::string& text) {
    // Without a canvas the text is dropped, and the boot goes on without showing progress.
    if (uiCanvas)
        uiCanvas->SetProgressText(text);
}

std::string PelorinScene::FailureText(std::initializer_list<Line> lines) const {
    std::string text;
    // Each item ends in a newline, and nullopt makes an empty line: {A, nullopt, B} gives
    // "A\n\nB\n". A type without an entry in localTexts also leaves an empty line, so the layout
    // keeps its number of lines.
    for (const Line& line : lines) {
        if (line)
            text += GetProgressText(*line);
        text += '\n';
    }
    return text;
}

std::string PelorinScene::CloudFailureText() const {
    // Ten lines, six of text and four blank. Used both when the cloud sign-in fails and when a new
    // ID cannot be saved.
    return FailureText({Type::CannotSaveUserID, std::nullopt, Type::GPGSCloudConnectionFailed,
                        std::nullopt, Type::GPGSCloudConnectionFailedNotice1, std::nullopt,
                        Type::GPGSCloudConnectionFailedNotice2,
                        Type::GPGSCloudConnectionFailedNotice3, std::nullopt,
                        Type::GPGSCloudConnectionFailedNotice4});
}

std::string PelorinScene::ServerFailureText(ProgressTextType heading) const {
    // The heading names the step that failed; the two lines after the blank one are the same for
    // every server failure.
    return FailureText({heading, std::nullopt, Type::ServerConnectionFailed,
                        Type::ServerConnectionFailedTryAgain});
}

bool PelorinScene::IsAgreePrivacyPolicy() {
    // The presence of the key is what counts, not its value: storing 0 would still read as agreed.
    // Taking the agreement back means deleting the key.
    return platform::PlayerPrefs::HasKey(KEY_AGREE_PRIVACY_POLICY);
}

void PelorinScene::SaveAgreePrivacyPolicy() {
    platform::PlayerPrefs::SetInt(KEY_AGREE_PRIVACY_POLICY, 1);
    // Written out at once, so the agreement does not depend on the game being closed normally.
    platform::PlayerPrefs::Save();
}

void PelorinScene::InitStorage(std::function<void()> callback) {
    // The callback carries no result, so InitializeModules_Enter asks IsSignIn afterwards to learn
    // whether the sign-in worked.
    CloudOnceManager::Instance()->Init(std::move(callback));
}

void PelorinScene::LoadPelorinUserID(std::function<void(const std::string&)> cbResult) {
    // An empty string in the result is read by GetIdFromStorage_Enter as "no ID stored".
    CloudOnceManager::Instance()->LoadUser(std::move(cbResult));
}

void PelorinScene::SavePelorinUserID(const std::string& id, std::function<void(bool)> cbResult) {
    CloudOnceManager::Instance()->SaveUser(id, std::move(cbResult));
}

// ---- failures ----

void PelorinScene::Fail(const std::string& text) {
    // The text is set first and Error_Enter writes none of its own, so this message stays on the
    // screen.
    SetProgressText(text);
    SetState(State::Error);
}

void PelorinScene::FailServer(ProgressTextType heading) {
    Fail(ServerFailureText(heading));
}

// ---- states ----

void PelorinScene::Init_Enter() {
    Log::Info("PelorinScene::Init_Enter()");
}

platform::Sequence PelorinScene::BI_Enter() {
    Log::Info("PelorinScene::BI_Enter()");
    // FadeOut is started and not awaited, so the sequence waits for the same duration itself
    // before moving on. With fadeDuaration at 1, CI follows after about 2 seconds.
    co_await platform::WaitSeconds{fadeDuaration};
    if (uiCanvas)
        uiCanvas->FadeOut(fadeDuaration);
    co_await platform::WaitSeconds{fadeDuaration};
    SetState(State::CI);
}

platform::Sequence PelorinScene::FadeInOut() {
    // Lasts two fades plus the hold: with fadeDuaration 0.5 and waitFadeDuaration 2, about 3
    // seconds. The waits run even without a canvas, so the timing stays the same.
    if (uiCanvas)
        uiCanvas->FadeIn(fadeDuaration);
    co_await platform::WaitSeconds{fadeDuaration};
    co_await platform::WaitSeconds{waitFadeDuaration};
    if (uiCanvas)
        uiCanvas->FadeOut(fadeDuaration);
    co_await platform::WaitSeconds{fadeDuaration};
}

platform::Sequence PelorinScene::CI_Enter() {
    Log::Info("PelorinScene::CI_Enter()");
    co_await FadeInOut();
    // The order matters: skipAuth is tested before the agreement, so a skipped run neither asks
    // for consent nor signs in to the cloud. Otherwise the agreement decides whether PrivacyPolicy
    // comes first.
    if (skipAuth)
        SkipPelorinMarket();
    else if (IsAgreePrivacyPolicy())
        SetState(State::InitializeModules);
    else
        SetState(State::PrivacyPolicy);
}

void PelorinScene::PrivacyPolicy_Enter() {
    // Starts nothing: the state waits for the player, and AgreePrivacyPolicy leads out of it.
    Log::Info("PelorinScene::PrivacyPolicy_Enter()");
}

void PelorinScene::InitializeModules_Enter() {
    Log::Info("PelorinScene::InitializeModules_Enter()");
    SetProgressText(Type::InitializeCloud);
    platform::Ref<PelorinScene> self(this);
    InitStorage([self] {
        if (!self)
            return;
        // A failed sign-in ends in Error instead of going on to GetId, since an ID issued now
        // could not be kept in the cloud storage.
        if (CloudOnceManager::Instance()->IsSignIn()) {
            self->SetState(State::GetIdFromStorage);
            return;
        }
        Log::Error("PelorinScene::InitializeModules_Enter() - Fail SignIn Cloud");
        self->Fail(self->CloudFailureText());
    });
}

void PelorinScene::GetIdFromStorage_Enter() {
    Log::Info("PelorinScene::GetIdFromStorage_Enter()");
    SetProgressText(Type::CheckingID);
    platform::Ref<PelorinScene> self(this);
    LoadPelorinUserID([self](const std::string& id) {
        if (!self)
            return;
        // A missing ID is the normal case of a new player, not a failure: GetId requests one from
        // the service.
        if (id.empty()) {
            self->SetState(State::GetId);
            return;
        }
        Log::Info("PelorinScene::GetIdFromStorage_Enter() - pelorin user id : {}",
                  CredentialMask::Mask(id));
        if (PelorinSettings* settings = PelorinSettings::Current())
            settings->SetUserID(id);
        // The stored ID is also the service key. It must be set before GetAccountInfo is entered,
        // because that request takes its token from the client as it is built.
        if (PelorinNetClient* client = PelorinNetClient::Current())
            client->SetClientAPIKey(id);
        self->SetState(State::GetAccountInfo);
    });
}

void PelorinScene::GetId_Enter() {
    Log::Info("PelorinScene::GetId_Enter()");
    SetProgressText(Type::GettingID);
    PelorinNetClient* client = PelorinNetClient::Current();
    // A missing client is treated like a failed request, so the player sees the same server
    // message and the boot does not hang in this state.
    if (!client) {
        Log::Error("PelorinScene::GetId_Enter() - Can't get user id - {}", kNoClient);
        FailServer(Type::CannotGetUserID);
        return;
    }
    platform::Ref<PelorinScene> self(this);
    client->GetUserID([self](const std::string& error, const std::string& key) {
        if (!self)
            return;
        if (!error.empty()) {
            Log::Error("PelorinScene::GetId_Enter() - Can't get user id - {}", error);
            self->FailServer(Type::CannotGetUserID);
            return;
        }
        // The new ID is saved to the cloud before the settings take it over; OnUserIDSaved decides
        // with the result how the boot continues.
        self->SavePelorinUserID(key, [self, key](bool saved) {
            if (self)
                self->OnUserIDSaved(key, saved);
        });
    });
}

// A newly issued ID starts the account afresh: the local point balance is cleared.
void PelorinScene::OnUserIDSaved(const std::string& id, bool saved) {
    // An ID that was not saved stays out of the settings, and the local balance is left as it was.
    if (!saved) {
        Fail(CloudFailureText());
        return;
    }
    Log::Info("PelorinScene::GetId_Enter() - ID Saved");
    if (PelorinSettings* settings = PelorinSettings::Current())
        settings->SetUserID(id);
    ZubekaPointManager::Instance()->SetZeroZubekaPoint();
    // The key needs no setting on this path, unlike after loading from storage: GetUserID has
    // already installed it in the client.
    SetState(State::GetAccountInfo);
}

void PelorinScene::GetAccountInfo_Enter() {
    Log::Info("PelorinScene::GetAccountInfo_Enter()");
    SetProgressText(Type::GettingAccountInfo);
    PelorinNetClient* client = PelorinNetClient::Current();
    if (!client) {
        Log::Error("PelorinScene::GetAccountInfo_Enter() - GetAccountInfo error - {}", kNoClient);
        FailServer(Type::GetAccountInfoError);
        return;
    }
    platform::Ref<PelorinScene> self(this);
    client->GetAccountInfo([self](const std::string& error,
                                  const std::optional<GetAccountInfoAck>& answer) {
        if (!self)
            return;
        // Both are tested because the answer is dereferenced below; an error comes with no record.
        if (!error.empty() || !answer) {
            Log::Error("PelorinScene::GetAccountInfo_Enter() - GetAccountInfo error - {}", error);
            self->FailServer(Type::GetAccountInfoError);
            return;
        }
        PelorinSettings* settings = PelorinSettings::Current();
        // Without settings the app counts as version 0, so a service version of 0 or more passes
        // the check below.
        const int appVersion = settings ? settings->publicVersion : 0;
        // An app ahead of the service's public version plays without the market instead of
        // stopping with an error: app 5 against service 4 skips, while 5 against 5 or 6 goes on.
        // The check comes before the connection flag is stored, so a skipped run leaves that flag
        // alone.
        if (answer->public_version < appVersion) {
            Log::Warning(
                "PelorinScene::GetAccountInfo_Enter() - Invalid public version - app({}) > "
                "vindo({})",
                appVersion, answer->public_version);
            self->SkipPelorinMarket();
            return;
        }
        if (settings)
            settings->SetIsConnectedMarket(answer->is_connected);
        self->SetState(State::GetAchievements);
    });
}

void PelorinScene::GetOneTimeToken_Enter() {
    Log::Info("PelorinScene::GetOneTimeToken_Enter()");
    SetProgressText("Getting Ott");
    PelorinNetClient* client = PelorinNetClient::Current();
    if (!client) {
        Log::Error("PelorinScene::GetOneTimeToken_Enter() - GetOtt error - {}", kNoClient);
        // These messages are literal English and do not go through localTexts, so they look the
        // same in every system language.
        Fail(std::string("GetOtt error - ") + kNoClient);
        return;
    }
    platform::Ref<PelorinScene> self(this);
    client->GetOneTimeToken(
        [self](const std::string& error, const std::optional<GetOnTimeTokenAck>& answer) {
            if (!self)
                return;
            if (!error.empty() || !answer) {
                Log::Error("PelorinScene::GetOneTimeToken_Enter() - GetOtt error - {}", error);
                self->Fail("GetOtt error - " + error);
                return;
            }
            // State handlers take no arguments, so the address is handed to WebView_Enter through
            // this member and must be set before the state changes.
            self->_urlVindoMaket = answer->url;
            self->SetState(State::MarketWebView);
        });
}

// Desktop builds have no in-app browser: the web view object opens the system browser there.
void PelorinScene::WebView_Enter() {
    Log::Info("PelorinScene::WebView_Enter()");
    SetProgressText("Open Webview");
    // OpenWebView returns a sequence that has to be started to run. Neither branch moves to
    // another state; CloseWebView does that.
    if (webView)
        StartSequence(webView->OpenWebView(_urlVindoMaket));
    else
        platform::Device::OpenURL(_urlVindoMaket);
}

void PelorinScene::GetAchievements_Enter() {
    Log::Info("PelorinScene::GetAchievements_Enter()");
    SetProgressText(Type::GettingAchievements);
    platform::Ref<PelorinScene> self(this);
    PelorinAchievement::Current()->GetAchievements(
        [self](PelorinAchievement::ErrorCode code, const std::string& error) {
            if (!self)
                return;
            // Any code other than None ends in Error, so the game scene is entered on this path
            // only after the achievement history has been fetched.
            if (code == PelorinAchievement::ErrorCode::None) {
                self->SetState(State::GoNextScene);
                return;
            }
            Log::Error("PelorinScene::GetAchievements_Enter() - GetAchievements error - {}", error);
            self->FailServer(Type::GetAchievementsError);
        });
}

void PelorinScene::Error_Enter() {
    // Starts no further step. The boot rests here, with the text from Fail showing, until a call
    // such as SkipPelorinMarket moves it on.
    Log::Info("PelorinScene::Error_Enter()");
}

void PelorinScene::GoNextScene_Enter() {
    Log::Info("PelorinScene::GoNextScene_Enter()");
    SetProgressText(Type::Loading);
    PelorinSettings* settings = PelorinSettings::Current();
    // The scene name comes from the settings, so without them there is nothing to load: the boot
    // stops here with the loading text still showing.
    if (!settings) {
        Log::Error("PelorinScene::GoNextScene_Enter() - no service settings to name the scene");
        return;
    }
    platform::LoadScene(settings->GetStartGameSceneName());
}
