/*
 * Loads small scene files that hold the real interface prefab and checks that its references,
 * texts and buttons arrive wired up in a running engine. Setup registers the component types and
 * writes one scene per mode into a scratch assets folder. Load() then creates the engine if
 * needed, loads a scene and reaches the interface through the manager's own UIManager reference,
 * so that link is tested along the way. Tests advance time by calling Frame() themselves, and a
 * scene switch is checked after such a frame.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ScratchAssets.h"
#include "game/GameComponents.h"
#include "game/IngameManager.h"
#include "monsters/RegisterMonsterComponents.h"
#include "platform/anim/RegisterAnimComponents.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/RegisterRenderComponents.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiComponents.h"
#include "playfield/RegisterPlayfieldComponents.h"
#include "service/ServiceComponents.h"
#include "ui/IngameUIManager.h"
#include "ui/UiGameComponents.h"

namespace {

// The two game scenes reduced to the manager and the real interface prefab, in a scratch assets
// folder that links the real prefabs and pictures.
class IngameUIPrefabTest : public ::testing::Test {
protected:
    // The types are registered before a scene is loaded because scene files name their components
    // by string. In-memory preferences keep options stored on the machine out of the result, and
    // the fixed language makes the English texts below predictable.
    void SetUp() override {
        RegisterGameComponents();
        RegisterPlayfieldComponents();
        RegisterMonsterComponents();
        platform::RegisterAnimComponents();
        platform::RegisterUiComponents();
        platform::RegisterRenderComponents();
        RegisterUiGameComponents();
        RegisterServiceComponents();
        platform::PlayerPrefs::OpenInMemory();
        platform::Device::SetLanguageOverride(platform::SystemLanguage::English);
        assets.emplace("ingameui-prefab-test");
        for (const char* linked : {"scenes/prefabs", "ui", "config"})
            assets->Link(linked);
        assets->WriteScene("Ingame", Scene(false));
        assets->WriteScene("Minigame", Scene(true));
    }
    // The engine goes first, while the folder it loaded from still exists. The language override
    // is static and would otherwise carry over into the next test.
    void TearDown() override {
        engine.reset();
        assets.reset();
        platform::Device::SetLanguageOverride(std::nullopt);
    }
    // Returns null when no manager is current or its UIManager is of another type, so callers
    // assert on the result first. The load error is checked with EXPECT because ASSERT needs a
    // function that returns void.
    IngameUIManager* Load(const std::string& scene) {
        if (!engine)
            engine = std::make_unique<platform::Engine>();
        const std::string error = engine->LoadSceneNow(scene);
        EXPECT_EQ(error, "");
        return IngameManager::Current()
                   ? dynamic_cast<IngameUIManager*>(IngameManager::Current()->UIManager.get())
                   : nullptr;
    }

    // A game scene of either mode: the manager says which.
    static std::string Scene(bool minigame) {
        // The literal is cut in two so the mode goes in as a bare JSON boolean. The manager refers
        // to the interface by path although the prefab comes last in the list, so references have
        // to resolve after the objects exist.
        return std::string(R"({"objects": [
        {"name": "IngameManager", "components": [
            {"type": "IngameManager", "UIManager": "/IngameUI#IngameUIManager",
             "StateCtrl": "/IngameManager#IngameState", "BallCtrl": "/IngameManager#BallControl",
             "MinigameMode": )") +
               (minigame ? "true" : "false") + R"(},
            {"type": "IngameState", "Manager": "/IngameManager#IngameManager"},
            {"type": "BallControl"}]},
        {"prefab": "IngameUI"}]})";
    }

    // Optional, so that TearDown can choose when the folder goes.
    std::optional<ScratchAssets> assets;
    std::unique_ptr<platform::Engine> engine;
};

TEST_F(IngameUIPrefabTest, MainGameInterfaceIsComplete) {
    IngameUIManager* ui = Load("Ingame");
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->gameObject().name, "IngameUI");
    EXPECT_GE(ui->ScoreObjPool.size(), 10u);
    for (const auto& text : ui->ScoreObjPool)
        EXPECT_TRUE(text);
    // Six is the most lives a session holds, so fewer icons would leave a life without one. The
    // option lists need exactly two: index 0 for on, index 1 for off.
    EXPECT_GE(ui->LifeIcon.size(), 6u);
    EXPECT_EQ(ui->OPSoundIcon.size(), 2u);
    EXPECT_EQ(ui->OPVibeIcon.size(), 2u);
    EXPECT_TRUE(ui->ScoreText && ui->GameOverPanel && ui->ContinueBtn && ui->HighScore &&
                ui->MyScore && ui->InHighScoreText && ui->CountingText && ui->StartGuide &&
                ui->ReadyObj && ui->ReadyBottomObj && ui->TitleImage && ui->OPSoundBtn &&
                ui->OPVibeBtn && ui->OPIcon && ui->OPBackBtn && ui->BoardScoreObj);
    EXPECT_EQ(ui->ModeSwapText->text, "MINI GAME");
    EXPECT_EQ(ui->GameoverText->text, "GAME OVER");

    engine->Frame(1.0f / 60.0f);
    EXPECT_TRUE(ui->ReadyObj->activeInHierarchy());
    EXPECT_FALSE(ui->GameOverPanel->activeSelf());
    for (const auto& object : ui->ZubekaObj)
        EXPECT_FALSE(object->activeSelf());
}

TEST_F(IngameUIPrefabTest, StartButtonCoversTheScreenAndCallsPlayGame) {
    IngameUIManager* ui = Load("Ingame");
    ASSERT_NE(ui, nullptr);
    auto* start = ui->ReadyObj->transform()
                      .Find("StartButton")
                      ->gameObject()
                      .GetComponent<platform::Button>();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->call.method, "PlayGame");
    // 40 frames of 1/60 s are about 0.67 s, past the half second in which the start button ignores
    // presses.
    for (int i = 0; i < 40; ++i)
        engine->Frame(1.0f / 60.0f);
    start->Click();
    engine->Frame(1.0f / 60.0f);
    EXPECT_FALSE(ui->ReadyObj->activeSelf());
    EXPECT_NE(IngameManager::Current()->StateCtrl->CurrState(), IngameState::STATE::READY);
}

TEST_F(IngameUIPrefabTest, ModeButtonSwitchesScenes) {
    IngameUIManager* ui = Load("Ingame");
    ASSERT_NE(ui, nullptr);
    ui->GotoMiniGame();
    engine->Frame(1.0f / 60.0f);
    EXPECT_EQ(engine->ActiveSceneName(), "Minigame");
    // The old pointer belonged to the scene just left, so the interface is fetched again from the
    // new current manager.
    ui = dynamic_cast<IngameUIManager*>(IngameManager::Current()->UIManager.get());
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->ModeSwapText->text, "MAIN GAME");
    ui->GotoMainGame();
    engine->Frame(1.0f / 60.0f);
    EXPECT_EQ(engine->ActiveSceneName(), "Ingame");
}

TEST_F(IngameUIPrefabTest, MissingSceneKeepsTheGameRunning) {
    IngameUIManager* ui = Load("Ingame");
    ASSERT_NE(ui, nullptr);
    // Removed after the first scene has loaded, so it is the switch itself that fails; the current
    // scene must stay active.
    assets->RemoveScene("Minigame");
    ui->GotoMiniGame();
    engine->Frame(1.0f / 60.0f);
    EXPECT_EQ(engine->ActiveSceneName(), "Ingame");
    EXPECT_EQ(engine->FatalError(), "");
}

}  // namespace
