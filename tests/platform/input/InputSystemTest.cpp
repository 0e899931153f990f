/*
 * Runs an InputSystem inside an Engine and checks what the static Input queries report frame by
 * frame. Tests hand over touches, keys and side presses directly, or push SDL events into SDL's
 * queue; either way the next Engine::Frame makes them visible, so reads come after a step. Phases
 * turns the current touches into one string, which the frame tests and the FixedUpdate recorder
 * share for their expected sequences. A finger shows one phase per frame, and one per fixed step
 * when read from FixedUpdate.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/KeyNames.h"

using platform::Engine;
using platform::Input;
using platform::InputSystem;
using platform::Key;
using platform::ScreenSide;
using platform::Touch;
using platform::TouchPhase;
using platform::Vector2;

namespace {

// The step tests rely on this length: at 1/240 s per physics step, one frame holds four steps.
constexpr float kFrame = 1.0f / 60.0f;

// "id:Phase" for every touch of the current frame, e.g. "0:Began 3:Moved".
std::string Phases() {
    // The phase's numeric value is the index, so the names must stay in the order of the
    // TouchPhase enumerators.
    static const char* names[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
    std::string out;
    for (const Touch& t : Input::touches()) {
        if (!out.empty())
            out += ' ';
        out += std::to_string(t.fingerId) + ":" + names[static_cast<int>(t.phase)];
    }
    return out;
}

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected pixel positions below assume this size. Screen is static and QuitAndResize
        // changes it, so it is set again before each test.
        platform::Screen::SetSize(540, 960);
        engine.AddSystem(&input);
    }
    // Runs one frame and returns the touches' phases.
    std::string Step() {
        engine.Frame(kFrame);
        return Phases();
    }
    Engine engine;
    InputSystem input;
};

// One row of the frame tests. frames and expected run in parallel, one string per action, so they
// need the same length.
struct PhaseCase {
    const char* name;
    // One action per frame, run before that frame.
    std::vector<std::function<void(InputSystem&)>> frames;
    std::vector<std::string> expected;
    friend std::ostream& operator<<(std::ostream& out, const PhaseCase& c) { return out << c.name; }
};

class TouchPhaseTest : public InputTest, public ::testing::WithParamInterface<PhaseCase> {};

TEST_P(TouchPhaseTest, ReportsPhasesFrameByFrame) {
    std::vector<std::string> seen;
    for (const auto& act : GetParam().frames) {
        act(input);
        seen.push_back(Step());
    }
    EXPECT_EQ(seen, GetParam().expected);
}

const Vector2 kA{100, 200};
const Vector2 kB{110, 205};
auto Nothing = [](InputSystem&) {};

// The last argument makes the row's name part of the test name, so names must be unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, TouchPhaseTest,
    ::testing::Values(PhaseCase{"PressHoldMoveLift",
                                {[](InputSystem& i) { i.InjectTouch(3, kA, true); }, Nothing,
                                 [](InputSystem& i) { i.InjectTouch(3, kB, true); },
                                 [](InputSystem& i) { i.InjectTouch(3, kB, false); }, Nothing},
                                {"3:Began", "3:Stationary", "3:Moved", "3:Ended", ""}},
                      PhaseCase{"TapBetweenTwoFramesIsSeenInBoth",
                                {[](InputSystem& i) {
                                     // Both events arrive before one frame. Began is reported
                                     // first and Ended waits for the next frame; without the wait,
                                     // code that reads once per frame would miss the tap.
                                     i.InjectTouch(3, kA, true);
                                     i.InjectTouch(3, kA, false);
                                 },
                                 Nothing, Nothing},
                                {"3:Began", "3:Ended", ""}},
                      PhaseCase{"LiftAndPressAgainBetweenFrames",
                                {[](InputSystem& i) { i.InjectTouch(1, kA, true); },
                                 [](InputSystem& i) {
                                     // The finger is already down from the frame before, so the
                                     // lift is reported in this frame and the new press is held
                                     // back to the next one.
                                     i.InjectTouch(1, kA, false);
                                     i.InjectTouch(1, kB, true);
                                 },
                                 Nothing},
                                {"1:Began", "1:Ended", "1:Began"}},
                      PhaseCase{"CancelEndsWithCanceled",
                                {[](InputSystem& i) { i.InjectTouch(5, kA, true); },
                                 [](InputSystem& i) { i.CancelTouch(5); }, Nothing},
                                {"5:Began", "5:Canceled", ""}},
                      PhaseCase{"TouchesKeepTheOrderFingersWentDown",
                                {[](InputSystem& i) { i.InjectTouch(9, kA, true); },
                                 [](InputSystem& i) { i.InjectTouch(4, kB, true); },
                                 [](InputSystem& i) { i.InjectTouch(9, kA, false); }, Nothing},
                                {"9:Began", "9:Stationary 4:Began", "9:Ended 4:Stationary",
                                 "4:Stationary"}},
                      PhaseCase{"MoveOrLiftOfAnUnknownFingerIsIgnored",
                                {[](InputSystem& i) {
                                    i.InjectTouch(7, kA, false);
                                    i.CancelTouch(8);
                                }},
                                {""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, DeltaPositionIsTheMoveSinceTheLastFrame) {
    input.InjectTouch(2, kA, true);
    Step();
    input.InjectTouch(2, kB, true);
    Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, kB - kA);
    EXPECT_EQ(Input::GetTouch(0).position, kB);
    // Id 0 is also the mouse's touch id, so a caller has to go by touchCount and cannot recognise
    // an empty touch by its id.
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0) << "out of range gives an empty touch";
}

TEST_F(InputTest, KeyTapIsDownOneFrameAndUpTheNext) {
    // Down and up arrive before the same frame. The up is held back one frame, so GetKey is still
    // true after the first step.
    input.InjectKey(Key::Escape, true);
    input.InjectKey(Key::Escape, false);
    Step();
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    EXPECT_TRUE(Input::GetKey(Key::Escape));
    EXPECT_TRUE(Input::anyKeyDown());
    Step();
    EXPECT_TRUE(Input::GetKeyUp(Key::Escape));
    EXPECT_FALSE(Input::GetKey(Key::Escape));
    EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
    Step();
    EXPECT_FALSE(Input::GetKeyUp(Key::Escape));
    EXPECT_FALSE(Input::anyKey());
}

// Writes the touches FixedUpdate sees in each physics step.
class StepPhases : public platform::Component {
public:
    std::vector<std::string> seen;
    void FixedUpdate() override { seen.push_back(Phases()); }
};

struct StepCase {
    const char* name;
    // Before the frame: the input, with the time of the frame's start and the step length.
    std::function<void(InputSystem&, double frameStart, double step)> act;
    std::vector<std::string> expected;  // the phases of the frame's four steps, then the next's
};

class StepPhaseTest : public InputTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepPhaseTest, EventsLandInTheStepTheyFallIn) {
    constexpr double kStep = 1.0 / 240.0;
    engine.clock().fixedDeltaTime = static_cast<float>(kStep);
    auto* recorder = engine.CreateObject("steps")->AddComponent<StepPhases>();
    engine.Frame(kFrame);
    recorder->seen.clear();
    // The clock now stands at the end of the warm-up frame, which is the start of the next one;
    // the rows give event times relative to it.
    GetParam().act(input, engine.clock().time, kStep);
    engine.Frame(kFrame);
    engine.Frame(kFrame);
    EXPECT_EQ(recorder->seen, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StepPhaseTest,
    ::testing::Values(
        StepCase{"PressBetweenFramesBeginsInTheFirstStep",
                 [](InputSystem& i, double, double) { i.InjectTouch(3, kA, true); },
                 {"3:Began", "3:Stationary", "3:Stationary", "3:Stationary", "3:Stationary",
                  "3:Stationary", "3:Stationary", "3:Stationary"}},
        StepCase{"PressInsideTheThirdStep",
                 [](InputSystem& i, double start, double step) {
                     i.InjectTouchAt(3, kA, true, start + 2.5 * step);
                 },
                 {"", "", "3:Began", "3:Stationary", "3:Stationary", "3:Stationary", "3:Stationary",
                  "3:Stationary"}},
        StepCase{"TapWithinOneStepIsSeenInTwo",
                 [](InputSystem& i, double start, double step) {
                     // 1.2 and 1.4 both lie in the second step. It reports Began, and Ended moves
                     // on to the third step, just as a tap between two frames spreads over two
                     // frames.
                     i.InjectTouchAt(3, kA, true, start + 1.2 * step);
                     i.InjectTouchAt(3, kA, false, start + 1.4 * step);
                 },
                 {"", "3:Began", "3:Ended", "", "", "", "", ""}},
        StepCase{"MoveAndLiftInLaterSteps",
                 [](InputSystem& i, double start, double step) {
                     // 0.5, 1.5 and 4.5 fall into the first, second and fifth step. The fifth
                     // belongs to the next frame, so the lift must be kept through the first frame
                     // although it was injected before it.
                     i.InjectTouchAt(3, kA, true, start + 0.5 * step);
                     i.InjectTouchAt(3, kB, true, start + 1.5 * step);
                     i.InjectTouchAt(3, kB, false, start + 4.5 * step);
                 },
                 {"3:Began", "3:Moved", "3:Stationary", "3:Stationary", "3:Ended", "", "", ""}},
        StepCase{"BotPressesTakeTheSamePath",
                 [](InputSystem& i, double, double) { i.PressVirtual(ScreenSide::Left, true); },
                 {"1:Began", "1:Stationary", "1:Stationary", "1:Stationary", "1:Stationary",
                  "1:Stationary", "1:Stationary", "1:Stationary"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, FrameTouchesStayPerFrameWhileStepsAdvance) {
    input.InjectTouchAt(3, kA, true, engine.clock().time + 0.01);
    EXPECT_EQ(Step(), "3:Began");
    EXPECT_EQ(Step(), "3:Stationary");
}

// No InputSystem is added, so the static queries have nothing behind them and must answer zero and
// false.
TEST(InputWithoutSystem, ReportsNothing) {
    Engine engine;
    engine.Frame(kFrame);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::anyKey());
}

struct SideKeyCase {
    Key key;
    ScreenSide side;
    friend std::ostream& operator<<(std::ostream& out, const SideKeyCase& c) {
        return out << platform::KeyName(c.key);
    }
};

class SideKeyTest : public InputTest, public ::testing::WithParamInterface<SideKeyCase> {};

TEST_P(SideKeyTest, KeyHoldsAVirtualTouchOnItsHalf) {
    input.InjectKey(GetParam().key, true);
    Step();
    ASSERT_EQ(Input::touchCount(), 1);
    const Touch t = Input::GetTouch(0);
    const bool left = GetParam().side == ScreenSide::Left;
    // Each half has a fixed finger id, 1 for left and 2 for right, which keys and PressVirtual
    // share.
    EXPECT_EQ(t.fingerId, left ? 1 : 2);
    // The touch sits in the middle of its half: on the 540 by 960 screen x is 540 / 4 = 135 or 3 *
    // 540 / 4 = 405, and y is 960 / 2 = 480.
    EXPECT_EQ(t.position, Vector2(left ? 135.0f : 405.0f, 480.0f));
    EXPECT_TRUE(Input::GetKey(GetParam().key));
    EXPECT_EQ(Step(), left ? "1:Stationary" : "2:Stationary");
    input.InjectKey(GetParam().key, false);
    EXPECT_EQ(Step(), left ? "1:Ended" : "2:Ended");
}

INSTANTIATE_TEST_SUITE_P(Keys, SideKeyTest,
                         ::testing::Values(SideKeyCase{Key::LeftShift, ScreenSide::Left},
                                           SideKeyCase{Key::Z, ScreenSide::Left},
                                           SideKeyCase{Key::LeftArrow, ScreenSide::Left},
                                           SideKeyCase{Key::RightShift, ScreenSide::Right},
                                           SideKeyCase{Key::M, ScreenSide::Right},
                                           SideKeyCase{Key::RightArrow, ScreenSide::Right}));

TEST_F(InputTest, SideStaysPressedWhileAnyHolderHoldsIt) {
    input.InjectKey(Key::Z, true);
    input.PressVirtual(ScreenSide::Left, true);
    EXPECT_EQ(Step(), "1:Began");
    input.InjectKey(Key::Z, false);
    EXPECT_EQ(Step(), "1:Stationary");
    input.InjectKey(Key::Space, true);
    EXPECT_EQ(Step(), "1:Stationary") << "a key of no side leaves the touches alone";
    // This was the last holder of the left half, so its touch ends now. Finger 2 starts in the
    // same frame and comes after finger 1, which went down first.
    input.PressVirtual(ScreenSide::Left, false);
    input.PressVirtual(ScreenSide::Right, true);
    EXPECT_EQ(Step(), "1:Ended 2:Began");
}

// Feeds real SDL events through SDL's queue; needs only the event subsystem, no display.
class SdlInputTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // Drops events that SDL_Init may have queued, which would otherwise mix with the ones a
        // test pushes.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override { SDL_Quit(); }

    // SDL copies the event into its queue, so a local is enough. The call returns 1 when the event
    // was queued, 0 when a filter dropped it and a negative value on error. A failed assertion
    // leaves only this helper, not the calling test.
    static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    // x and y are fractions of the window, with y growing downwards as SDL reports them. The
    // default device differs from SDL_MOUSE_TOUCHID, so the finger counts as a real one.
    static void Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 7) {
        SDL_Event e{};
        e.tfinger.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }
    static void MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.button.type = type;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        Push(e);
    }
    // The event's button state stays zero, so a drag is only seen as one if the system remembers
    // the button from the earlier button event.
    static void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.motion.type = type;
        e.motion.x = x;
        e.motion.y = y;
        Push(e);
    }
    static void KeyEvent(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
        SDL_Event e{};
        e.key.type = type;
        e.key.keysym.sym = key;
        e.key.repeat = repeat;
        Push(e);
    }
};

TEST_F(SdlInputTest, FingersBecomeTouchesInPixelsFromTheBottomLeft) {
    Finger(SDL_FINGERDOWN, 1234567, 0.25f, 0.25f);
    Finger(SDL_FINGERDOWN, 42, 0.5f, 1.0f);
    // SDL finger ids can be any number; they are mapped to small ids from 16 up, clear of 0 for
    // the mouse and 1 and 2 for the screen halves.
    EXPECT_EQ(Step(), "16:Began 17:Began");
    // x is 0.25 * 540 = 135, and y is flipped: (1 - 0.25) * 960 = 720. The second finger is at
    // SDL's bottom edge, y = 1, which gives 0.
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(135.0f, 720.0f));
    EXPECT_EQ(Input::GetTouch(1).position, Vector2(270.0f, 0.0f));

    Finger(SDL_FINGERMOTION, 1234567, 0.5f, 0.5f);
    EXPECT_EQ(Step(), "16:Moved 17:Stationary");
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(135.0f, -240.0f));

    Finger(SDL_FINGERUP, 1234567, 0.5f, 0.5f);
    EXPECT_EQ(Step(), "16:Ended 17:Stationary");
    // The new finger gets 16 back but stands after 17, because the list goes by when fingers went
    // down and not by id.
    Finger(SDL_FINGERDOWN, 99, 0.9f, 0.9f);
    EXPECT_EQ(Step(), "17:Stationary 16:Began") << "a lifted finger's id is free again";
}

TEST_F(SdlInputTest, MouseIsTouchZeroWhileTheLeftButtonIsHeld) {
    Mouse(SDL_MOUSEMOTION, 10, 10);
    EXPECT_EQ(Step(), "") << "moving without a button is no touch";
    MouseButton(SDL_MOUSEBUTTONDOWN, 100, 160);
    EXPECT_EQ(Step(), "0:Began");
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(100.0f, 800.0f));
    Mouse(SDL_MOUSEMOTION, 120, 160);
    EXPECT_EQ(Step(), "0:Moved");
    MouseButton(SDL_MOUSEBUTTONUP, 120, 160);
    EXPECT_EQ(Step(), "0:Ended");
}

TEST_F(SdlInputTest, EventsSdlDerivesFromTheOtherDeviceAreIgnored) {
    // SDL can mirror a touch as a mouse event and a mouse press as a touch event. Taking both
    // would turn one press into two touches, so events carrying either marker id must be dropped.
    MouseButton(SDL_MOUSEBUTTONDOWN, 100, 160, SDL_TOUCH_MOUSEID);
    Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID);
    EXPECT_EQ(Step(), "");
}

TEST_F(SdlInputTest, KeysAndBackKey) {
    KeyEvent(SDL_KEYDOWN, SDLK_AC_BACK);
    KeyEvent(SDL_KEYDOWN, SDLK_q);
    KeyEvent(SDL_KEYDOWN, SDLK_F5);
    Step();
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    EXPECT_TRUE(Input::GetKeyDown(Key::Q));
    KeyEvent(SDL_KEYDOWN, SDLK_q, 1);
    Step();
    EXPECT_FALSE(Input::GetKeyDown(Key::Q)) << "auto-repeat is not a new press";
    EXPECT_TRUE(Input::GetKey(Key::Q));
    KeyEvent(SDL_KEYDOWN, SDLK_LSHIFT);
    EXPECT_EQ(Step(), "1:Began");
    KeyEvent(SDL_KEYUP, SDLK_LSHIFT);
    EXPECT_EQ(Step(), "1:Ended");
}

TEST_F(SdlInputTest, QuitAndResize) {
    SDL_Event resize{};
    resize.window.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    // For this window event data1 is the new width and data2 the new height.
    resize.window.data1 = 720;
    resize.window.data2 = 1280;
    Push(resize);
    Step();
    EXPECT_EQ(platform::Screen::width(), 720);
    EXPECT_EQ(platform::Screen::height(), 1280);
    EXPECT_FALSE(input.QuitRequested());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    Step();
    EXPECT_TRUE(input.QuitRequested());
}

}  // namespace
