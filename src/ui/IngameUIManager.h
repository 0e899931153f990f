#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/GameView.h"
#include "platform/core/Math.h"

namespace platform {
class GameObject;
class TextMesh;
class Text;
class Image;
class Button;
class Outline;
}  // namespace platform

class UIZubekaADFail;

// The in-game interface of both game scenes: it shows the game session's score and best score
// with score pop-ups, and the lives; the ready screen, counts, continue, options, back key, mode
// switch and the points buttons.
class IngameUIManager : public GameView {
public:
    // Called with "" when a rewarded video was watched to the end, else with the reason.
    using VideoResult = std::function<void(const std::string& err)>;
    // Shows a rewarded video instead of the advert manager when set (tests script the result);
    // unset, ADGManager shows it.
    static inline std::function<void(VideoResult)> RewardedVideo;

    // Points-video button.
    platform::Ref<platform::GameObject> ZADIcon;
    platform::Ref<platform::Outline> ZADOutline;
    platform::Ref<platform::Image> ZADnBack;
    platform::Ref<platform::Button> ZADBtn;
    platform::Color OnBackColor{1.0f};
    platform::Color OffBackColor{0.5f, 0.5f, 0.5f, 1.0f};
    platform::Color OnOutlineColor{1.0f};
    platform::Color OffOutlineColor{0.5f, 0.5f, 0.5f, 1.0f};
    platform::Ref<platform::GameObject> ZubekaGuide;
    std::vector<platform::Ref<platform::GameObject>> ZubekaObj;
    platform::Ref<platform::GameObject> SendZPBtn;
    // The video-failed notice.
    platform::Ref<UIZubekaADFail> ZADFailPopup;

    // Score pop-ups.
    std::vector<platform::Ref<platform::TextMesh>> ScoreObjPool;
    platform::Ref<platform::TextMesh> BoardScoreObj;

    // Options menu.
    platform::Ref<platform::GameObject> OPBackBtn;
    platform::Ref<platform::GameObject> OPIcon;
    platform::Ref<platform::GameObject> OPSoundBtn;
    std::vector<platform::Ref<platform::GameObject>> OPSoundIcon;
    platform::Ref<platform::GameObject> OPVibeBtn;
    std::vector<platform::Ref<platform::GameObject>> OPVibeIcon;

    // Lives.
    std::vector<platform::Ref<platform::GameObject>> LifeIcon;

    // Ready screen.
    platform::Ref<platform::Image> TitleImage;
    std::string TitleEng;
    std::string TitleJp;
    platform::Ref<platform::Text> StartGuide;
    float StartGuideTime = 0.6f;
    platform::Ref<platform::GameObject> ReadyObj;
    platform::Ref<platform::GameObject> ReadyBottomObj;
    // Shown on the ready screen when the mode's best game has a replay.
    platform::Ref<platform::GameObject> WatchBestButton;
    platform::Ref<platform::Text> WatchBestText;

    // Score, game over and counts.
    platform::Ref<platform::Text> ScoreText;
    platform::Ref<platform::GameObject> GameOverPanel;
    platform::Ref<platform::GameObject> ContinueBtn;
    // How to leave the last game-over card by touch, shown on it once a tap is accepted.
    platform::Ref<platform::Text> GameOverGuide;
    platform::Ref<platform::Text> HighScore;
    platform::Ref<platform::Text> MyScore;
    platform::Ref<platform::Text> InHighScoreText;
    platform::Ref<platform::GameObject> TimeObject;
    platform::Ref<platform::Text> CountingText;
    platform::Ref<platform::Text> ContinueText;
    platform::Ref<platform::Text> GameoverText;
    platform::Ref<platform::Text> HighScoreTitle;
    platform::Ref<platform::Text> InHighScoreTitle;
    platform::Ref<platform::Text> ModeSwapText;
    bool PlayReady = false;
    bool forceJP = false;

    void VisitFields(platform::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;

    bool ContinueActive() const { return continueActive; }

    // Score and lives. The session has already counted the points shown.
    void ShowScore(const platform::Vector3& position, int val) override;
    void ShowBoardScore(const platform::Vector3& _pos, int _score, float _time) override;
    void ResetUI() override;
    void SetGameOverUI() override;
    void SetADContinueReset() override;
    void DecreaseLife() override;
    platform::Sequence IncreaseLife(float _time) override;
    platform::Sequence LifeDownAnimation(platform::Ref<platform::GameObject> _tr);
    platform::Sequence ScoreEffect(platform::Ref<platform::TextMesh> score,
                                   platform::Vector3 position, int val, float _time);

    // Screens.
    void SetReady() override;
    void PlayGame();
    platform::Sequence FadeTouchToStart(platform::Ref<platform::Text> _touch, float _time);
    platform::Sequence WaitAD();
    platform::Sequence ContinueCounting() override;
    void StartContinueCounting();
    platform::Sequence Counting() override;
    void OnContinueVideoClick();
    // A tap on the game-over screen (the panel is a full-screen button): once no continue is
    // offered and kGameOverTapGuard seconds have passed, back to the ready screen as the back
    // key does. Touch-only phones have no other way out of the final game over.
    void OnGameOverTap();
    platform::Sequence WaitGameOverTap();
    void SetSavedOption();
    void OpenOption();
    void SetMute();
    void SetVibe();
    void GotoMiniGame();
    // Asks for the replay of this mode's best game.
    void WatchBestGame();
    void GotoMainGame();

    // Points service.
    void PelorinCheck();
    void PlayZubekaRewardedVideo();
    bool OnZubekaUI() const;
    void ShowZubekaGuide();
    void OnFinishedZubekaRewardedVideo(const std::string& err);
    void TryAddVideoAchievement();
    void OnFinishAddAchievement(const std::string& err);
    void SendZubekaPoint();
    void OnFinishSendZubekaPoint(const std::string& err);

    // The back key: ignored while a rewarded video is on screen; else closes the points notices,
    // else the options menu, else asks the game manager.
    void BackKey();

    // Taps on the game-over screen are ignored this long after it appeared, so a tap meant for
    // a flipper as the last ball drains does not skip the final score.
    static constexpr float kGameOverTapGuard = 1.0f;

private:
    void SetLanguage();
    void RefreshScoreText();
    void ShowPopup(platform::Sequence& slot, const platform::Ref<platform::TextMesh>& text,
                   const platform::Vector3& position, int val, float time);
    void ShowPlayPanels(bool show);
    void ShowModePanel(bool show);
    void ShowHighScorePanel();
    std::string BestGamePath() const;
    void RefreshOptionIcons();
    void ShowRewardedVideo(void (IngameUIManager::*handler)(const std::string&));
    // A result callback (advert, points process) that runs the handler only while this
    // interface exists.
    std::function<void(const std::string&)> WhileAlive(
        void (IngameUIManager::*handler)(const std::string&));
    void OnFinishedContinueVideo(const std::string& err);
    bool InGameOver() const;
    bool IsShowingRewardedVideo() const;
    void ShowADFailPopup(std::function<void()> onClose);
    bool IsSkipPelorinMarket() const;
    bool IsActivePelorinPopupUI() const;
    void LoadGameScene(const std::string& name);
    platform::GameObject* LivesPanel() const;

    int scorePoolCount = 0;
    platform::Color originScoreColor{1.0f};
    bool continueActive = false;
    // The game-over panel has been up for the guard time: a tap on it counts.
    bool gameOverTapReady = false;
    platform::Sequence gameOverGuard;
    std::vector<platform::Sequence> poolEffects;
    std::vector<platform::Sequence> lifeDowns;
    platform::Sequence boardEffect;
    platform::Sequence guideFade;
};
