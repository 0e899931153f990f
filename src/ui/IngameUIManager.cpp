/*
 * Shows the score, lives, panels and buttons of a game scene, and turns taps into state changes,
 * scene loads, videos and requests to the points process. Score and lives are read from the
 * current game manager's session, while flags kept here decide when a tap counts and whether a
 * continue is offered. Timed effects run as sequences over many frames, and several keep a handle
 * so that a later call can stop them. Awake sizes the handle lists, so it must run before scores
 * or lives change. Video and service answers return through WhileAlive.
 */
#include "ui/IngameUIManager.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "ads/ADGManager.h"
#include "game/DataManager.h"
#include "game/IngameManager.h"
#include "game/SoundManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/TextMesh.h"
#include "platform/replay/ReplayRequest.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Outline.h"
#include "platform/ui/Text.h"
#include "service/PelorinSettings.h"
#include "service/zubekaPointProcess.h"
#include "ui/ScoreFormat.h"
#include "ui/UIZubekaADFail.h"

namespace {

// A pop-up starts at height 5 and rises by 10 during its life. At 0.5 seconds that is 20 units a
// second, ending near height 15.
constexpr float kPopupTime = 0.5f;
constexpr float kPopupHeight = 5.0f;
constexpr float kPopupRise = 10.0f;
constexpr float kLifeDownTime = 0.5f;
constexpr float kPlayReadyDelay = 0.5f;
constexpr int kCountFrom = 3;
// Achievement ids reported to the points process: the first for a finished game, the second for a
// watched points video.
constexpr int kFinishedGameAchievement = 1000;
constexpr int kVideoAchievement = 1001;
const platform::Vector3 kPopupEuler{50.0f, 0.0f, 0.0f};
const std::string kMainScene = "Ingame";
const std::string kMiniScene = "Minigame";

// May be null, so the helpers below test it and fall back to 0, null, false or no action.
IngameManager* Manager() {
    return IngameManager::Current();
}

bool SystemIsJapanese() {
    return platform::Device::systemLanguage() == platform::SystemLanguage::Japanese;
}

// The score and best score shown: the session's, or none outside a game scene.
int SessionScore() {
    IngameManager* manager = Manager();
    return manager ? manager->Session.Score() : 0;
}

int SessionBest() {
    IngameManager* manager = Manager();
    return manager ? manager->Session.Best() : 0;
}

GameSession* Session() {
    IngameManager* manager = Manager();
    return manager ? &manager->Session : nullptr;
}

int SessionLives() {
    const GameSession* session = Session();
    return session ? session->Lives() : 0;
}

// False without a manager, so texts and replay paths fall back to those of the main game.
bool InMinigame() {
    IngameManager* manager = Manager();
    return manager && manager->MinigameMode;
}

void ChangeState(IngameState::STATE state) {
    IngameManager* manager = Manager();
    if (manager && manager->StateCtrl)
        manager->StateCtrl->ChangeState(state);
}

// Empty references are skipped, so a scene may leave out objects it does not use.
void SetActive(const platform::Ref<platform::GameObject>& object, bool active) {
    if (object)
        object->SetActive(active);
}

// Switches the parent and not the child, so a label appears and disappears with the rest of its
// panel. A child without a parent is left as it is.
template <typename T>
void SetParentActive(const platform::Ref<T>& child, bool active) {
    if (!child)
        return;
    if (platform::Transform* parent = child->transform().parent()) {
        parent->gameObject().SetActive(active);
    }
}

void SetText(const platform::Ref<platform::Text>& text, const std::string& value) {
    if (text)
        text->text = value;
}

void SetAlpha(platform::Text& text, float alpha) {
    text.color.a = alpha;
}

// Shows index 0 of a pair while the option is on, index 1 while it is off.
void ShowOptionIcon(const std::vector<platform::Ref<platform::GameObject>>& icons, bool on) {
    // The comparison covers both cases. While the option is off, index 0 gives true == false and
    // hides, and index 1 gives false == false and shows.
    for (size_t i = 0; i < icons.size(); ++i)
        SetActive(icons[i], (i == 0) == on);
}

// A key that is not stored yet reads as on; only the exact text "off" turns the option off.
bool StoredOptionOn(const std::string& key) {
    return platform::PlayerPrefs::GetString(key, "on") != "off";
}

void SetUniformScale(platform::GameObject& object, float scale) {
    object.transform().SetLocalScale(platform::Vector3(scale));
}

}  // namespace

void IngameUIManager::VisitFields(platform::FieldVisitor& v) {
    v.Field("ZADIcon", ZADIcon);
    v.Field("ZADOutline", ZADOutline);
    v.Field("ZADnBack", ZADnBack);
    v.Field("ZADBtn", ZADBtn);
    v.Field("OnBackColor", OnBackColor);
    v.Field("OffBackColor", OffBackColor);
    v.Field("OnOutlineColor", OnOutlineColor);
    v.Field("OffOutlineColor", OffOutlineColor);
    v.Field("ZubekaGuide", ZubekaGuide);
    v.Field("ZubekaObj", ZubekaObj);
    v.Field("SendZPBtn", SendZPBtn);
    v.Field("ZADFailPopup", ZADFailPopup);
    v.Field("ScoreObjPool", ScoreObjPool);
    v.Field("BoardScoreObj", BoardScoreObj);
    v.Field("OPBackBtn", OPBackBtn);
    v.Field("OPIcon", OPIcon);
    v.Field("OPSoundBtn", OPSoundBtn);
    v.Field("OPSoundIcon", OPSoundIcon);
    v.Field("OPVibeBtn", OPVibeBtn);
    v.Field("OPVibeIcon", OPVibeIcon);
    v.Field("LifeIcon", LifeIcon);
    v.Field("TitleImage", TitleImage);
    v.Field("TitleEng", TitleEng);
    v.Field("TitleJp", TitleJp);
    v.Field("StartGuide", StartGuide);
    v.Field("StartGuideTime", StartGuideTime);
    v.Field("ReadyObj", ReadyObj);
    v.Field("ReadyBottomObj", ReadyBottomObj);
    v.Field("WatchBestButton", WatchBestButton);
    v.Field("WatchBestText", WatchBestText);
    v.Field("ScoreText", ScoreText);
    v.Field("GameOverPanel", GameOverPanel);
    v.Field("ContinueBtn", ContinueBtn);
    v.Field("GameOverGuide", GameOverGuide);
    v.Field("HighScore", HighScore);
    v.Field("MyScore", MyScore);
    v.Field("InHighScoreText", InHighScoreText);
    v.Field("TimeObject", TimeObject);
    v.Field("CountingText", CountingText);
    v.Field("ContinueText", ContinueText);
    v.Field("GameoverText", GameoverText);
    v.Field("HighScoreTitle", HighScoreTitle);
    v.Field("InHighScoreTitle", InHighScoreTitle);
    v.Field("ModeSwapText", ModeSwapText);
    v.Field("PlayReady", PlayReady);
    v.Field("forceJP", forceJP);
}

void IngameUIManager::Awake() {
    // Must be read before a pop-up runs, because ScoreEffect fades the text's own colour. The
    // board pop-up starts from this colour too.
    if (!ScoreObjPool.empty() && ScoreObjPool.front()) {
        originScoreColor = ScoreObjPool.front()->color;
    }
    // One handle for each text and icon, at the same index. ShowScore and the life methods index
    // these lists on the strength of that match, so the pools must not grow afterwards.
    poolEffects.assign(ScoreObjPool.size(), platform::Sequence{});
    lifeDowns.assign(LifeIcon.size(), platform::Sequence{});
    SetLanguage();
    SetSavedOption();
}

void IngameUIManager::Update() {
    if (platform::Input::GetKeyDown(platform::Key::Escape))
        BackKey();
}

// ---- score ----

void IngameUIManager::ShowScore(const platform::Vector3& position, int val) {
    // The pop-up is skipped while the interface is hidden or the pool is empty, but the total
    // below is refreshed either way.
    if (gameObject().activeInHierarchy() && !ScoreObjPool.empty()) {
        const auto index = static_cast<size_t>(scorePoolCount);
        ShowPopup(poolEffects[index], ScoreObjPool[index], position, val, kPopupTime);
        // The texts take turns: with three of them the index runs 0, 1, 2 and back to 0, so the
        // one used longest ago is reused next.
        scorePoolCount = (scorePoolCount + 1) % static_cast<int>(ScoreObjPool.size());
    }
    RefreshScoreText();
}

void IngameUIManager::ShowBoardScore(const platform::Vector3& _pos, int _score, float _time) {
    if (gameObject().activeInHierarchy())
        ShowPopup(boardEffect, BoardScoreObj, _pos, _score, _time);
    RefreshScoreText();
}

void IngameUIManager::RefreshScoreText() {
    SetText(ScoreText, ScoreFormat::Display(SessionScore()));
}

// A text that is still showing an older pop-up is taken over: the older one stops first so it
// cannot hide the new one when it ends.
void IngameUIManager::ShowPopup(platform::Sequence& slot,
                                const platform::Ref<platform::TextMesh>& text,
                                const platform::Vector3& position, int val, float time) {
    if (!text)
        return;
    if (slot.Valid())
        StopSequence(slot);
    slot = StartSequence(ScoreEffect(text, position, val, time));
}

// The arguments are copies, because the sequence lives on for many frames after its caller has
// returned. _time must be above zero, since the speed and the fade are divided by it.
platform::Sequence IngameUIManager::ScoreEffect(platform::Ref<platform::TextMesh> score,
                                                platform::Vector3 position, int val, float _time) {
    DataManager* data = DataManager::Instance();
    const bool japanese = SystemIsJapanese();
    // Numbers and "Boom" use the English font; only a zero score on a Japanese system needs the
    // Japanese one.
    if (!japanese || val != 0) {
        score->font = data->EngFont;
        score->text = val == 0 ? "Boom" : std::to_string(val);
    } else {
        score->font = data->JpFont;
        score->text = "ハズレ!";
    }
    score->gameObject().SetActive(true);
    position.y = kPopupHeight;
    platform::Transform& tr = score->transform();
    tr.SetPosition(position);
    tr.SetEulerAngles(kPopupEuler);
    // A text taken over in the middle of a fade is half clear, so the new fade starts from the
    // stored colour and not from the text's own.
    const platform::Color start = originScoreColor;
    const platform::Color end{score->color.r, score->color.g, score->color.b, 0.0f};
    const float speed = kPopupRise / _time;
    for (float tick = 0.0f; tick <= _time; tick += platform::Time::deltaTime()) {
        // The text may be destroyed during the wait for a frame, so it is tested before tr, which
        // belongs to it, is used again.
        if (!score)
            co_return;
        tr.SetPosition(position + platform::Vector3(0.0f, speed * tick, 0.0f));
        score->color = glm::mix(start, end, tick / _time);
        co_await platform::NextFrame{};
    }
    if (!score)
        co_return;
    score->gameObject().SetActive(false);
    // The fade leaves the text almost clear, so its colour is put back for the next use.
    score->color = start;
}

// ---- panels ----

platform::GameObject* IngameUIManager::LivesPanel() const {
    // The panel is found as the parent of the first icon, so that icon must be set and must have a
    // parent; otherwise the result is null and callers skip the step.
    if (LifeIcon.empty() || !LifeIcon.front())
        return nullptr;
    platform::Transform* parent = LifeIcon.front()->transform().parent();
    return parent ? &parent->gameObject() : nullptr;
}

// One flag drives both, so the running score and the game-over panel are not shown together.
void IngameUIManager::ShowPlayPanels(bool show) {
    SetParentActive(ScoreText, show);
    SetActive(GameOverPanel, !show);
}

void IngameUIManager::ShowModePanel(bool show) {
    // The minigame shows its time display where the main game shows its lives.
    if (InMinigame()) {
        SetActive(TimeObject, show);
    } else if (platform::GameObject* lives = LivesPanel()) {
        lives->SetActive(show);
    }
}

void IngameUIManager::ShowHighScorePanel() {
    SetParentActive(InHighScoreText, true);
    SetText(InHighScoreText, std::to_string(SessionBest()));
}

void IngameUIManager::ResetUI() {
    ShowPlayPanels(true);
    const int lives = SessionLives();
    for (size_t i = 0; i < LifeIcon.size(); ++i) {
        // With 2 lives, icons 0 and 1 show and the rest hide.
        SetActive(LifeIcon[i], static_cast<int>(i) < lives);
    }
    RefreshScoreText();
    ShowModePanel(true);
    ShowHighScorePanel();
}

void IngameUIManager::SetGameOverUI() {
    SetText(HighScore, std::to_string(SessionBest()));
    SetText(MyScore, std::to_string(SessionScore()));
    // The button is offered once per round: SetReady sets the flag and the first game over uses it
    // up, so a second game over after a continue shows no button. The flag must be read before it
    // is cleared.
    SetActive(ContinueBtn, continueActive);
    continueActive = false;
    if (InMinigame())
        SetActive(TimeObject, false);
    SetParentActive(ScoreText, false);
    SetParentActive(InHighScoreText, false);
    SetActive(GameOverPanel, true);
    // Taps are ignored until WaitGameOverTap ends, so a tap still meant for the game does not
    // leave this screen.
    gameOverTapReady = false;
    if (GameOverGuide)
        GameOverGuide->gameObject().SetActive(false);
    // A guard left over from an earlier game over would open the tap too soon on this one.
    if (gameOverGuard.Valid())
        StopSequence(gameOverGuard);
    gameOverGuard = StartSequence(WaitGameOverTap());
}

// Unlike ResetUI, this leaves the life icons and the score text alone, so it does not disturb an
// icon that IncreaseLife is animating.
void IngameUIManager::SetADContinueReset() {
    ShowPlayPanels(true);
    ShowModePanel(true);
    ShowHighScorePanel();
}

// ---- lives ----

void IngameUIManager::DecreaseLife() {
    // Call this after the session has taken the life off, because the lives left are then the
    // index of the lost icon. Going from 3 to 2 shrinks icon 2, the third one. When the index lies
    // beyond the icons nothing is animated.
    const int lost = SessionLives();
    if (lost >= 0 && lost < static_cast<int>(LifeIcon.size()) && LifeIcon[lost]) {
        lifeDowns[static_cast<size_t>(lost)] = StartSequence(LifeDownAnimation(LifeIcon[lost]));
    }
}

platform::Sequence IngameUIManager::LifeDownAnimation(platform::Ref<platform::GameObject> _tr) {
    for (float t = 0.0f; t <= 1.0f; t += platform::Time::deltaTime() / kLifeDownTime) {
        if (!_tr)
            co_return;
        // Mixes from the size reached in the last frame and not from the first size, so the
        // shrinking speeds up: at t = 0.5 a single frame takes away half of what is left.
        const float current = _tr->transform().localScale().x;
        SetUniformScale(*_tr, glm::mix(current, 0.0f, t));
        co_await platform::NextFrame{};
    }
    if (!_tr)
        co_return;
    // Full size is restored as the icon is hidden, because ResetUI shows icons again without
    // setting their scale.
    SetUniformScale(*_tr, 1.0f);
    _tr->SetActive(false);
}

platform::Sequence IngameUIManager::IncreaseLife(float _time) {
    // Ends at once, with no life given, when there is no session or the lives are full.
    if (!Session() || Session()->LivesFull())
        co_return;
    // The icon to light is the one after the last lit: with 2 lives, icon 2. A life beyond the
    // icons still takes its time and is credited, just without a picture.
    const int next = std::max(SessionLives(), 0);
    platform::Ref<platform::GameObject> icon;
    if (next < static_cast<int>(LifeIcon.size())) {
        icon = LifeIcon[next];
        // An icon still shrinking from a life just lost must not hide the life given back.
        platform::Sequence& shrinking = lifeDowns[static_cast<size_t>(next)];
        if (shrinking.Valid())
            StopSequence(shrinking);
    }
    if (icon) {
        icon->SetActive(true);
        SetUniformScale(*icon, 0.0f);
    }
    co_await platform::NextFrame{};
    for (float t = 0.0f; t <= 1.0f; t += platform::Time::deltaTime() / _time) {
        if (icon) {
            const float current = icon->transform().localScale().x;
            SetUniformScale(*icon, glm::mix(current, 1.0f, t));
        }
        co_await platform::NextFrame{};
    }
    if (icon)
        SetUniformScale(*icon, 1.0f);
    // The session is looked up again because the game scene may have gone during the wait. The
    // life is added only here, so until the animation ends SessionLives gives the old number.
    if (GameSession* session = Session())
        session->GainLife();
}

// ---- language and options ----

void IngameUIManager::SetLanguage() {
    const bool japanese = forceJP || SystemIsJapanese();
    DataManager* data = DataManager::Instance();
    const std::string& font = japanese ? data->JpFont : data->EngFont;
    const bool mainGame = !InMinigame();
    // The table points at the members themselves, so the loop changes the scene's own texts.
    // Entries that the scene lacks are skipped.
    const std::pair<const platform::Ref<platform::Text>*, std::string> texts[] = {
        {&ContinueText, japanese ? "続けよう" : "CONTINUE"},
        // One line: the label names the other mode as one button name.
        {&ModeSwapText, mainGame ? (japanese ? "ミニゲーム" : "MINI GAME")
                                 : (japanese ? "メインゲーム" : "MAIN GAME")},
        {&GameoverText, japanese ? "ゲームオーバー" : "GAME OVER"},
        {&WatchBestText, japanese ? "ベストを見る" : "WATCH BEST"},
        {&GameOverGuide, japanese ? "タップしてもどる" : "TAP TO RETURN"},
        {&StartGuide, japanese ? "タップしてプレイ" : "TAP TO START"},
        {&HighScoreTitle, japanese ? "ベスト" : "BEST"},
        {&InHighScoreTitle, japanese ? "ベスト" : "BEST"},
    };
    for (const auto& [text, words] : texts) {
        if (!*text)
            continue;
        (*text)->font = font;
        (*text)->text = words;
    }
    if (GameoverText)
        GameoverText->fontSize = japanese ? 100 : 140;
    if (TitleImage)
        TitleImage->sprite = japanese ? TitleJp : TitleEng;
}

// Reads the stored options, whereas RefreshOptionIcons reads the live flags that the buttons
// change.
void IngameUIManager::SetSavedOption() {
    ShowOptionIcon(OPSoundIcon, StoredOptionOn(SoundManager::KEY_SOUND_OPTION));
    ShowOptionIcon(OPVibeIcon, StoredOptionOn(SoundManager::KEY_VIBRATION_OPTION));
}

void IngameUIManager::RefreshOptionIcons() {
    DataManager* data = DataManager::Instance();
    ShowOptionIcon(OPSoundIcon, data->SoundOn);
    ShowOptionIcon(OPVibeIcon, data->VibeOn);
}

void IngameUIManager::OpenOption() {
    // The sound button's active flag doubles as the open state of the menu, so the same call opens
    // and closes it; BackKey relies on this.
    const bool wasOpen = OPSoundBtn && OPSoundBtn->activeSelf();
    SetActive(OPBackBtn, !wasOpen);
    SetActive(OPSoundBtn, !wasOpen);
    SetActive(OPVibeBtn, !wasOpen);
    SetActive(OPIcon, wasOpen);
    RefreshOptionIcons();
}

// The sound manager stores the option, applies it and keeps the settings flag in step.
void IngameUIManager::SetMute() {
    SoundManager* sound = SoundManager::Instance();
    // The flag is read before the call and the icons are refreshed after it, so they show the new
    // setting.
    sound->TurnVolume(!DataManager::Instance()->SoundOn);
    RefreshOptionIcons();
}

void IngameUIManager::SetVibe() {
    SoundManager* sound = SoundManager::Instance();
    sound->TurnVibe(!DataManager::Instance()->VibeOn);
    RefreshOptionIcons();
}

// While a rewarded video is on screen the game under it must stay where it is: the video's
// result (the continue) applies to the screen it was asked from.
void IngameUIManager::BackKey() {
    if (IsShowingRewardedVideo())
        return;
    // One press handles one layer: open service dialogs first, then the option menu. The press
    // reaches the game only when neither is open.
    if (IsActivePelorinPopupUI()) {
        // The test above is true only when a process exists, so Current() is not null here.
        zubekaPointProcess::Current()->CloseAllPelorinPopupUI();
        return;
    }
    if (OPSoundBtn && OPSoundBtn->activeSelf()) {
        OpenOption();
        return;
    }
    if (IngameManager* manager = Manager())
        manager->BackBtnCheck();
}

// ---- ready screen and counts ----

void IngameUIManager::SetReady() {
    // Taps to start or to watch the best game stay blocked until WaitAD lifts this after half a
    // second.
    PlayReady = false;
    SetActive(ReadyObj, true);
    SetActive(ReadyBottomObj, true);
    // With an error code passed in, a failed file check hides the button instead of throwing.
    std::error_code ignored;
    SetActive(WatchBestButton, std::filesystem::exists(BestGamePath(), ignored));
    SetActive(GameOverPanel, false);
    SetParentActive(InHighScoreText, false);
    SetActive(TimeObject, false);
    SetParentActive(ScoreText, false);
    if (platform::GameObject* lives = LivesPanel())
        lives->SetActive(false);
    // Two fades would fight over the alpha of the same text, so the old one is stopped first.
    if (guideFade.Valid())
        StopSequence(guideFade);
    if (StartGuide)
        guideFade = StartSequence(FadeTouchToStart(StartGuide, StartGuideTime));
    StartSequence(WaitAD());
    continueActive = true;
    PelorinCheck();
}

platform::Sequence IngameUIManager::WaitAD() {
    co_await platform::WaitSeconds{kPlayReadyDelay};
    PlayReady = true;
}

void IngameUIManager::PlayGame() {
    if (!PlayReady)
        return;
    // Cleared at once, so a second tap cannot start the game again.
    PlayReady = false;
    SetActive(ReadyObj, false);
    SetActive(ReadyBottomObj, false);
    SetActive(WatchBestButton, false);
    ChangeState(IngameState::STATE::START);
}

// Fades the text out and in until the ready screen closes. That is checked between half-fades, so
// one under way finishes first and the text is then left fully visible. As t starts at 0, a
// half-fade waits at least one frame, and the outer loop cannot spin without yielding.
platform::Sequence IngameUIManager::FadeTouchToStart(platform::Ref<platform::Text> _touch,
                                                     float _time) {
    bool fadingOut = true;
    while (_touch) {
        if (!ReadyObj || !ReadyObj->activeSelf()) {
            SetAlpha(*_touch, 1.0f);
            co_return;
        }
        for (float t = 0.0f; t <= 1.0f; t += platform::Time::deltaTime() / _time) {
            if (!_touch)
                co_return;
            SetAlpha(*_touch, fadingOut ? 1.0f - t : t);
            co_await platform::NextFrame{};
        }
        fadingOut = !fadingOut;
    }
}

// Shows 3, 2 and 1 for a second each. Without a text the three seconds still pass, so a caller
// that waits for the count keeps its timing.
platform::Sequence IngameUIManager::Counting() {
    if (CountingText)
        CountingText->gameObject().SetActive(true);
    for (int count = kCountFrom; count > 0; --count) {
        SetText(CountingText, std::to_string(count));
        co_await platform::WaitSeconds{1.0f};
    }
    if (CountingText)
        CountingText->gameObject().SetActive(false);
}

platform::Sequence IngameUIManager::ContinueCounting() {
    // Waits for the whole count, so play resumes only after the number has been hidden.
    co_await Counting();
    ChangeState(IngameState::STATE::CONTINUE_PLAY);
}

void IngameUIManager::StartContinueCounting() {
    StartSequence(ContinueCounting());
}

// ---- continue ----

void IngameUIManager::OnContinueVideoClick() {
    ShowRewardedVideo(&IngameUIManager::OnFinishedContinueVideo);
}

// The result comes back later (or at once); the handler runs only if this interface still exists.
void IngameUIManager::ShowRewardedVideo(void (IngameUIManager::*handler)(const std::string&)) {
    const VideoResult done = WhileAlive(handler);
    // A function set in RewardedVideo takes the place of the advert manager; both receive the same
    // guarded answer.
    if (RewardedVideo) {
        RewardedVideo(done);
    } else {
        Dovu3::ADG::ADGManager::Instance()->ShowRewardedVideo(done);
    }
}

void IngameUIManager::OnFinishedContinueVideo(const std::string& err) {
    platform::Log::Info("ADCtrl::OnFinishedZubekaRewardedVideo() - err: {}", err);
    // A continue continues the game that is over; an answer arriving after the game left the
    // game-over screen would relaunch a ball on top of another screen, so it is dropped.
    if (!InGameOver()) {
        platform::Log::Warning(
            "IngameUIManager::OnFinishedContinueVideo() - the game is no longer over; dropped");
        return;
    }
    // An empty text means the video succeeded; anything else is the reason it failed.
    if (!err.empty()) {
        // The close action captures nothing and looks up the manager when it runs, so it does not
        // depend on this interface still existing.
        ShowADFailPopup([] { ChangeState(IngameState::STATE::GAME_OVER); });
        return;
    }
    platform::Log::Info("ADCtrl::OnFinishedZubekaRewardedVideo() - Success");
    ChangeState(IngameState::STATE::AD_CONTINUE_PLAY);
}

// Also false without a manager or state controller, so a late video answer is dropped in that case
// too.
bool IngameUIManager::InGameOver() const {
    IngameManager* manager = Manager();
    return manager && manager->StateCtrl &&
           manager->StateCtrl->CurrState() == IngameState::STATE::GAME_OVER;
}

// Without an advert manager no video can be on screen.
bool IngameUIManager::IsShowingRewardedVideo() const {
    using Dovu3::ADG::ADGManager;
    return ADGManager::HasInstance() && ADGManager::Instance()->IsShowingRewardedVideo();
}

void IngameUIManager::OnGameOverTap() {
    // While the Continue button shows, a tap beside it must not leave the screen and lose the
    // offer.
    if (!gameOverTapReady || (ContinueBtn && ContinueBtn->activeSelf()))
        return;
    if (IngameManager* manager = Manager())
        manager->BackBtnCheck();
}

platform::Sequence IngameUIManager::WaitGameOverTap() {
    co_await platform::WaitSeconds{kGameOverTapGuard};
    gameOverTapReady = true;
    // Uses the same button test as OnGameOverTap, so the hint appears only when a tap would work.
    if (GameOverGuide)
        GameOverGuide->gameObject().SetActive(!ContinueBtn || !ContinueBtn->activeSelf());
}

// A scene without the notice logs the failure and runs the close action at once, so the game
// goes on as if the player had closed it.
void IngameUIManager::ShowADFailPopup(std::function<void()> onClose) {
    if (UIZubekaADFail* popup = ZADFailPopup.get()) {
        popup->Show(std::move(onClose));
        return;
    }
    platform::Log::Warning("IngameUIManager::ShowADFailPopup() - the rewarded video failed");
    // The action may be empty: the points video passes null, as nothing has to follow its notice.
    if (onClose)
        onClose();
}

// ---- mode switch ----

std::string IngameUIManager::BestGamePath() const {
    // The two modes have separate best games. SetReady tests this same path before it shows the
    // watch button.
    return platform::ReplayRequest::BestGamePath(InMinigame() ? "mini" : "main");
}

void IngameUIManager::WatchBestGame() {
    if (!PlayReady)
        return;
    platform::ReplayRequest::Watch(BestGamePath());
}

void IngameUIManager::GotoMiniGame() {
    LoadGameScene(kMiniScene);
}

void IngameUIManager::GotoMainGame() {
    LoadGameScene(kMainScene);
}

// A missing scene file would end the application, so the button then only logs.
void IngameUIManager::LoadGameScene(const std::string& name) {
    // The scene name becomes a file name, as in "scenes/Minigame.json".
    const std::string path = platform::Paths::Asset("scenes/" + name + ".json");
    if (!std::filesystem::exists(path)) {
        platform::Log::Warning("IngameUIManager::LoadGameScene() - no scene file {}", path);
        return;
    }
    platform::LoadScene(name);
}

// ---- points service ----

// Without the service settings (a scene started without the boot flow) the service is skipped.
bool IngameUIManager::IsSkipPelorinMarket() const {
    PelorinSettings* settings = PelorinSettings::Current();
    return !settings || settings->IsSkipPelorinMarket();
}

// The points process owns these notices; without it none is ever open.
bool IngameUIManager::IsActivePelorinPopupUI() const {
    zubekaPointProcess* process = zubekaPointProcess::Current();
    return process && process->IsActivePelorinPopupUI();
}

// A scene change can destroy this interface while a video or a request is under way. The returned
// function therefore carries a reference it can test, and drops the answer when the interface is
// gone.
std::function<void(const std::string&)> IngameUIManager::WhileAlive(
    void (IngameUIManager::*handler)(const std::string&)) {
    return [self = platform::Ref<IngameUIManager>(this), handler](const std::string& err) {
        if (self)
            (self.get()->*handler)(err);
    };
}

void IngameUIManager::PelorinCheck() {
    const bool skip = IsSkipPelorinMarket();
    for (const auto& object : ZubekaObj)
        SetActive(object, !skip);
    if (skip)
        return;
    zubekaPointProcess* process = zubekaPointProcess::Current();
    // The button needs a process and a balance above 0. The achievement and send callbacks run
    // this method again, so the button follows the new balance.
    SetActive(SendZPBtn, process && process->IsSendableZubekaPoint());
    DataManager* data = DataManager::Instance();
    // Without a process the flag stays set, so a later check can still report the finished game.
    if (data->GetZp && process) {
        process->AddAchievement(kFinishedGameAchievement,
                                WhileAlive(&IngameUIManager::OnFinishAddAchievement));
        data->GetZp = false;
    }
}

// True while a finished game waits to be reported; the points video and the guide do not open
// during that time.
bool IngameUIManager::OnZubekaUI() const {
    return DataManager::Instance()->GetZp;
}

void IngameUIManager::PlayZubekaRewardedVideo() {
    if (OnZubekaUI())
        return;
    platform::Log::Info("ADCtrl::PlayZubekaRewardedVideo()");
    ShowRewardedVideo(&IngameUIManager::OnFinishedZubekaRewardedVideo);
}

void IngameUIManager::OnFinishedZubekaRewardedVideo(const std::string& err) {
    platform::Log::Info("ADCtrl::OnFinishedZubekaRewardedVideo() - err: {}", err);
    // Unlike the continue video, this one is not tied to the game-over screen, so its answer
    // counts in whatever state the game is by then.
    if (!err.empty()) {
        ShowADFailPopup(nullptr);
        return;
    }
    platform::Log::Info("ADCtrl::OnFinishedZubekaRewardedVideo() - Success");
    TryAddVideoAchievement();
}

void IngameUIManager::TryAddVideoAchievement() {
    if (IsSkipPelorinMarket())
        return;
    if (zubekaPointProcess* process = zubekaPointProcess::Current())
        process->AddAchievement(kVideoAchievement,
                                WhileAlive(&IngameUIManager::OnFinishAddAchievement));
}

// The reason text is not used: after a success or a failure, the balance decides again what is
// shown.
void IngameUIManager::OnFinishAddAchievement(const std::string&) {
    PelorinCheck();
}

void IngameUIManager::SendZubekaPoint() {
    zubekaPointProcess* process = zubekaPointProcess::Current();
    if (!process) {
        platform::Log::Warning("IngameUIManager::SendZubekaPoint() - no points process");
        return;
    }
    // The process does the checking, and a refusal comes back through the same callback as a
    // success.
    process->SendZubekaPoint(WhileAlive(&IngameUIManager::OnFinishSendZubekaPoint));
}

void IngameUIManager::OnFinishSendZubekaPoint(const std::string&) {
    PelorinCheck();
}

void IngameUIManager::ShowZubekaGuide() {
    if (OnZubekaUI())
        return;
    SetActive(ZubekaGuide, true);
}
