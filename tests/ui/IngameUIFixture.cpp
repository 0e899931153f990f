/*
 * Assembles an in-game interface by hand around a manager, so that tests can drive it and look at
 * its parts directly. SetUp builds both on inactive roots and connects them; Wake then activates
 * the manager before the interface. The other helpers advance frames, or change the session first
 * and then have the interface show the result. MinigameScene() decides both the scene name and the
 * manager's mode.
 */
#include "IngameUIFixture.h"

#include "SceneNaming.h"

#include "game/DataManager.h"
#include "game/SoundManager.h"
#include "platform/core/Paths.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Image.h"
#include "playfield/BallControl.h"

void IngameUIFixture::SetUp() {
    // Preferences go to memory before anything is built, so best scores kept by a test do not mix
    // with stored ones.
    platform::PlayerPrefs::OpenInMemory();
    // Fixes the language, so label texts do not depend on the machine running the tests.
    platform::Device::SetLanguageOverride(platform::SystemLanguage::English);
    IngameUIManager::RewardedVideo = nullptr;
    engine = std::make_unique<platform::Engine>();
    ASSERT_EQ(NameActiveScene(*engine, MinigameScene() ? "Minigame" : "Ingame"), "");
    BuildManager();
    BuildInterface();
}

// The video hook and the language override are static and would reach the next test. The hook may
// also hold references to locals of the finished test.
void IngameUIFixture::TearDown() {
    IngameUIManager::RewardedVideo = nullptr;
    platform::Device::SetLanguageOverride(std::nullopt);
    engine.reset();
}

// The flag sets the object's own state; beneath the inactive interface root it takes effect once
// Wake activates that root.
platform::GameObject* IngameUIFixture::Child(platform::GameObject* parent, const std::string& name,
                                             bool active) {
    platform::GameObject* object = engine->CreateObject(name, parent);
    object->SetActive(active);
    return object;
}

platform::Text* IngameUIFixture::TextChild(platform::GameObject* parent, const std::string& name,
                                           bool active) {
    return Child(parent, name, active)->AddComponent<platform::Text>();
}

// Created with no parent, so a popup is not switched by the interface root, and hidden until
// something shows it.
platform::TextMesh* IngameUIFixture::PopupText(const std::string& name) {
    auto* text = Child(nullptr, name, false)->AddComponent<platform::TextMesh>();
    text->color = platform::Color(1.0f, 0.9f, 0.2f, 1.0f);
    return text;
}

void IngameUIFixture::BuildManager() {
    platform::GameObject* object = engine->CreateObject("IngameManager");
    // Inactive while components are added and connected, so they come to life in Wake with their
    // references in place.
    object->SetActive(false);
    manager = object->AddComponent<IngameManager>();
    manager->MinigameMode = MinigameScene();
    state = object->AddComponent<IngameState>();
    state->Manager = manager;
    manager->StateCtrl = state;
    manager->BallCtrl = object->AddComponent<BallControl>();
}

void IngameUIFixture::BuildInterface() {
    uiRoot = engine->CreateObject("IngameUI");
    uiRoot->SetActive(false);
    ui = uiRoot->AddComponent<IngameUIManager>();
    manager->UIManager = ui;

    scorePanel = Child(uiRoot, "ScorePanel");
    scoreText = TextChild(scorePanel, "ScoreText");
    bestPanel = Child(uiRoot, "BestPanel");
    inHighScore = TextChild(bestPanel, "InHighScoreText");
    livesPanel = Child(uiRoot, "LivesPanel");
    // The first three icons start shown and the rest hidden.
    for (int i = 0; i < kIconCount; ++i) {
        ui->LifeIcon.emplace_back(Child(livesPanel, "Life" + std::to_string(i), i < 3));
    }
    timeObject = Child(uiRoot, "TimeObject", false);
    gameOverPanel = Child(uiRoot, "GameOverPanel", false);
    continueBtn = Child(gameOverPanel, "ContinueBtn");
    highScore = TextChild(gameOverPanel, "HighScore");
    myScore = TextChild(gameOverPanel, "MyScore");
    readyObj = Child(uiRoot, "Ready");
    startGuide = TextChild(readyObj, "StartGuide");
    readyBottom = Child(uiRoot, "ReadyBottom");
    countingText = TextChild(uiRoot, "CountingText", false);
    opIcon = Child(uiRoot, "OptionButton");
    opBack = Child(uiRoot, "OptionBack", false);
    opSound = Child(uiRoot, "SoundToggle", false);
    opVibe = Child(uiRoot, "VibeToggle", false);
    // Both toggles get their icons in the same order, On at index 0 and Off at index 1.
    for (platform::GameObject* toggle : {opSound, opVibe}) {
        auto& icons = toggle == opSound ? ui->OPSoundIcon : ui->OPVibeIcon;
        icons.emplace_back(Child(toggle, "On"));
        icons.emplace_back(Child(toggle, "Off"));
    }
    for (int i = 0; i < kPoolSize; ++i) {
        pool[i] = PopupText("Popup" + std::to_string(i));
        ui->ScoreObjPool.emplace_back(pool[i]);
    }
    boardText = PopupText("BoardPopup");
    // Replaces the yellow set by PopupText, so this popup differs from those in the pool.
    boardText->color = platform::Color(0.0f, 1.0f, 0.0f, 1.0f);

    ui->ScoreText = scoreText;
    ui->InHighScoreText = inHighScore;
    ui->TimeObject = timeObject;
    ui->GameOverPanel = gameOverPanel;
    ui->ContinueBtn = continueBtn;
    ui->HighScore = highScore;
    ui->MyScore = myScore;
    ui->ReadyObj = readyObj;
    ui->ReadyBottomObj = readyBottom;
    ui->StartGuide = startGuide;
    ui->StartGuideTime = 0.5f;
    ui->CountingText = countingText;
    ui->OPIcon = opIcon;
    ui->OPBackBtn = opBack;
    ui->OPSoundBtn = opSound;
    ui->OPVibeBtn = opVibe;
    ui->BoardScoreObj = boardText;
    ui->ContinueText = TextChild(gameOverPanel, "ContinueText");
    ui->GameoverText = TextChild(gameOverPanel, "GameoverText");
    ui->HighScoreTitle = TextChild(gameOverPanel, "HighScoreTitle");
    ui->InHighScoreTitle = TextChild(bestPanel, "InHighScoreTitle");
    ui->ModeSwapText = TextChild(uiRoot, "ModeSwapText");
    ui->TitleImage = Child(readyObj, "Title")->AddComponent<platform::Image>();
    ui->TitleEng = "ui/title_en.png";
    ui->TitleJp = "ui/title_ja.png";
}

// The sound manager is requested first, then the manager wakes ahead of the interface that works
// with it. The closing frame lets first-frame work finish before a test looks.
void IngameUIFixture::Wake() {
    SoundManager::Instance();
    manager->gameObject().SetActive(true);
    uiRoot->SetActive(true);
    Frames(1);
}

void IngameUIFixture::Frames(int count) {
    for (int i = 0; i < count; ++i)
        engine->Frame(kFrame);
}

// Rounds to the nearest frame, so less than half a frame runs none.
void IngameUIFixture::Seconds(float seconds) {
    Frames(static_cast<int>(seconds / kFrame + 0.5f));
}

// Lets the ready screen run for a while, then starts play by a direct call instead of a tap.
void IngameUIFixture::StartGame() {
    Seconds(0.6f);
    ui->PlayGame();
    Frames(1);
}

// The session loses the life before the interface is told, and its answer is passed back to the
// test.
bool IngameUIFixture::LoseLife() {
    const bool noneLeft = manager->Session.LoseLife();
    ui->DecreaseLife();
    return noneLeft;
}

// The session is reset and its best score loaded before the redraw, so the interface does not show
// values from the previous game.
void IngameUIFixture::ShowNewGame() {
    manager->Session.Reset();
    manager->Session.LoadBest(manager->BestScoreKey());
    ui->ResetUI();
}

// The best score is settled before the card is filled, under the same key that ShowNewGame loads
// from.
void IngameUIFixture::ShowGameOver() {
    manager->Session.KeepBest(manager->BestScoreKey());
    ui->SetGameOverUI();
}

// Counts the icons' own flags, so hiding the panel around them does not change the result.
int IngameUIFixture::ShownIcons() const {
    int shown = 0;
    for (const auto& icon : ui->LifeIcon)
        shown += icon->activeSelf() ? 1 : 0;
    return shown;
}
