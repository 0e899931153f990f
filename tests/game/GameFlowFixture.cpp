/*
 * Builds and steps the scene that game-flow tests share. SetUp must run first, because it creates
 * the engine that Build and AddPhysics use; Build then creates the objects and links them through
 * their public fields. The remaining helpers advance frames, start a game or drain a ball, and
 * need a built scene.
 */
#include "GameFlowFixture.h"

#include "SceneNaming.h"

#include "game/Util.h"
#include "platform/core/Layers.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/prefs/PlayerPrefs.h"

using platform::Vector3;

// The fixed seed makes random choices repeat from run to run. The 540 pixel width puts the middle
// of the screen at x = 270, which touch tests rely on.
void GameFlowFixture::SetUp() {
    platform::PlayerPrefs::OpenInMemory();
    Util::SetEncryptBase();
    platform::Random::InitState(7);
    platform::Screen::SetSize(540, 960);
    engine = std::make_unique<platform::Engine>();
    platform::Layers::SetName(platform::Layers::kBall, "Ball");
}

// Physics was installed on the engine, so it is released while the engine still exists.
void GameFlowFixture::TearDown() {
    physics.reset();
    engine.reset();
}

void GameFlowFixture::AddPhysics() {
    physics = std::make_unique<platform::PhysicsSystem>(platform::PhysicsSettings::LoadProject());
    physics->Install(*engine);
}

platform::GameObject* GameFlowFixture::MakeBallTemplate(const std::string& name,
                                                        float maximumSpeed) {
    // Before Build has made a board, the template goes to the top of the scene instead.
    platform::GameObject* object =
        engine->CreateObject(name, board ? &board->gameObject() : nullptr);
    object->SetActive(false);
    object->SetLayer(platform::Layers::kBall);
    auto* body = object->AddComponent<platform::Rigidbody>();
    object->AddComponent<platform::SphereCollider>();
    auto* ball = object->AddComponent<Ball>();
    ball->MaximumSpeed = maximumSpeed;
    ball->Rig = body;
    ball->OffObject.emplace_back(engine->CreateObject(name + "Mesh", object));
    return object;
}

// Needs the board, which becomes the parent. The sign of `pressed` gives the direction of the
// swing about the vertical axis.
platform::GameObject* GameFlowFixture::MakeFlipper(const std::string& name, const Vector3& pivot,
                                                   float pressed) {
    platform::GameObject* object = engine->CreateObject(name, &board->gameObject());
    object->transform().SetPosition(pivot);
    auto* body = object->AddComponent<platform::Rigidbody>();
    body->SetUseGravity(false);
    object->AddComponent<platform::BoxCollider>()->SetSize(Vector3(7.0f, 1.5f, 1.5f));
    auto* hinge = object->AddComponent<platform::HingeJoint>();
    hinge->axis = Vector3(0.0f, 1.0f, 0.0f);
    // Limits run from low to high with rest at 0, so the pressed angle may be either end: -45
    // gives {-45, 0} and 45 gives {0, 45}.
    hinge->limits = {std::min(0.0f, pressed), std::max(0.0f, pressed)};
    auto* flipper = object->AddComponent<Flipper>();
    flipper->PressedPosition = pressed;
    return object;
}

void GameFlowFixture::Build(bool minigame, const std::string& sceneName) {
    // An explicit name wins over the mode's name.
    const std::string name = !sceneName.empty() ? sceneName : minigame ? "Minigame" : "Ingame";
    // A failed assertion returns from Build only; the caller carries on with the scene pointers
    // still null.
    ASSERT_EQ(NameActiveScene(*engine, name), "");
    ui = engine->CreateObject("IngameUI")->AddComponent<IngameUIManager>();

    platform::GameObject* platformRoot = engine->CreateObject("PlatformRoot");
    // Made before the templates and flippers, which are parented to it.
    board = engine->CreateObject("Stage01", platformRoot)->AddComponent<PinballBoard>();
    startTemplate = MakeBallTemplate("StartBall", 60.0f)->GetComponent<Ball>();
    board->StartBall = startTemplate;
    board->ExBalls = {MakeBallTemplate("ExBallA", 60.0f)->GetComponent<Ball>(),
                      MakeBallTemplate("ExBallB", 60.0f)->GetComponent<Ball>()};
    leftFlipper =
        MakeFlipper("LeftFlipper", Vector3(-9.0f, 0.0f, 2.0f), -45.0f)->GetComponent<Flipper>();
    rightFlipper =
        MakeFlipper("RightFlipper", Vector3(9.0f, 0.0f, 2.0f), 45.0f)->GetComponent<Flipper>();
    board->LeftFlipper = leftFlipper;
    board->RightFlipper = rightFlipper;
    ballRoot = engine->CreateObject("BallRoot");

    platform::GameObject* hub = engine->CreateObject("IngameManager");
    manager = hub->AddComponent<IngameManager>();
    state = hub->AddComponent<IngameState>();
    // Manager and state machine refer to each other, so both links are set by hand.
    state->Manager = manager;
    input = hub->AddComponent<IngameInput>();
    ballControl = hub->AddComponent<BallControl>();
    manager->PlatformRoot = platformRoot;
    manager->Board = board;
    manager->MinigameMode = minigame;
    manager->BallRoot = ballRoot;
    manager->UIManager = ui;
    manager->StateCtrl = state;
    manager->BallCtrl = ballControl;
    manager->Inputs = input;
    // Left until last, when the board, templates and ball root are linked.
    ballControl->Initialize();
}

void GameFlowFixture::Frames(int count) {
    for (int i = 0; i < count; ++i)
        engine->Frame(kFrame);
}

// Rounds to whole frames, so 1 s is 60 frames even if the division falls slightly short.
void GameFlowFixture::Seconds(float seconds) {
    Frames(static_cast<int>(seconds / kFrame + 0.5f));
}

void GameFlowFixture::StartGame() {
    state->ChangeState(STATE::START);
}

// Calls the ball's own method instead of moving it into a trigger. The list access is
// bounds-checked, so a ball must be in play.
void GameFlowFixture::DrainFirstBall() {
    ListedBall(0)->DestroyThisBall();
}
