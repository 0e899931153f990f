/*
 * Checks that a button can call a method by name on another component, wired from scene data or
 * from code. Types and methods are registered once for the suite; each test then loads a small
 * JSON scene, and loading or wiring reports success as an empty string and failure as an error
 * text. The tests call Click directly, without touches or frames, and read the effect from the
 * target's fields.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiMethods.h"

namespace platform {
namespace {

// Offers the three method shapes wired in these tests: no argument, an int and a bool.
class Clicker : public Component {
public:
    int hits = 0;
    int added = 0;
    bool flag = false;
    void Hit() { ++hits; }
    void Add(int n) { added += n; }
    void SetFlag(bool on) { flag = on; }
};

// Adds nothing and gets no methods registered for it, so a call wired to it has to be found
// through Clicker.
class LoudClicker : public Clicker {};

class ButtonWiringTest : public ::testing::Test {
protected:
    // The registries are reached by static calls and not through an engine, so filling them once
    // serves all the tests. The types must be known before a scene that names them is loaded.
    static void SetUpTestSuite() {
        RegisterUiComponents();
        ComponentRegistry::Register<Clicker>("Clicker");
        ComponentRegistry::Register<LoudClicker>("LoudClicker");
        UiMethods::Register<Clicker>("Hit", &Clicker::Hit);
        UiMethods::Register<Clicker>("Add", &Clicker::Add);
        UiMethods::Register<Clicker>("SetFlag", &Clicker::SetFlag);
    }

    // A scene with a "Manager" holding a Clicker and a "Start" button with the given fields.
    std::string Load(const nlohmann::json& buttonFields, const char* clickerType = "Clicker") {
        nlohmann::json button = buttonFields;
        button["type"] = "Button";
        const nlohmann::json scene = {
            {"objects",
             {{{"name", "Manager"}, {"components", {{{"type", clickerType}}}}},
              {{"name", "Start"}, {"components", {button}}}}}};
        // The JSON is already in memory; the file name only serves to label error messages.
        return SceneLoader(engine).LoadJson(scene, "wiring.json");
    }
    // Needs a successful Load first, because the result of Find is used directly.
    Button* StartButton() { return engine.Find("Start")->GetComponent<Button>(); }
    Clicker* Manager() { return engine.Find("Manager")->GetComponent<Clicker>(); }

    Engine engine;
};

TEST_F(ButtonWiringTest, SceneWiredMethodsAreCalledWithTheirArgument) {
    // A target is written as the object's path, then # and the component type.
    ASSERT_EQ(Load({{"Target", "/Manager#Clicker"}, {"Method", "Hit"}}), "");
    StartButton()->Click();
    StartButton()->Click();
    EXPECT_EQ(Manager()->hits, 2);

    Button* button = StartButton();
    // The number is converted to the method's parameter type: 5 arrives as an int here, and 1
    // arrives as true in SetFlag below.
    ASSERT_EQ(button->Wire(Manager(), "Add", 5), "");
    button->Click();
    EXPECT_EQ(Manager()->added, 5);
    ASSERT_EQ(button->Wire(Manager(), "SetFlag", 1), "");
    button->Click();
    EXPECT_TRUE(Manager()->flag);
}

TEST_F(ButtonWiringTest, MethodsOfABaseClassWorkOnSubclasses) {
    // The target is the subclass, while Hit is registered for Clicker only.
    ASSERT_EQ(Load({{"Target", "/Manager#LoudClicker"}, {"Method", "Hit"}}, "LoudClicker"), "");
    StartButton()->Click();
    EXPECT_EQ(Manager()->hits, 1);
}

TEST_F(ButtonWiringTest, WiredMethodRunsBeforeCodeListeners) {
    ASSERT_EQ(Load({{"Target", "/Manager#Clicker"}, {"Method", "Hit"}}), "");
    // Still -1 at the end would mean the listener never ran, and 0 that it ran ahead of the wired
    // method.
    int hitsSeen = -1;
    StartButton()->onClick.Add([&] { hitsSeen = Manager()->hits; });
    StartButton()->Click();
    EXPECT_EQ(hitsSeen, 1);
}

TEST_F(ButtonWiringTest, UnknownMethodFailsTheLoadNamingIt) {
    const std::string error = Load({{"Target", "/Manager#Clicker"}, {"Method", "PlayGmae"}});
    EXPECT_NE(error.find("wiring.json"), std::string::npos) << error;
    EXPECT_NE(error.find("Start"), std::string::npos) << error;
    EXPECT_NE(error.find("'PlayGmae'"), std::string::npos) << error;
    EXPECT_NE(error.find("Clicker"), std::string::npos) << error;
    // The known methods are listed alphabetically, not in the order they were registered (Hit,
    // Add, SetFlag).
    EXPECT_NE(error.find("Add, Hit, SetFlag"), std::string::npos) << error;
}

TEST_F(ButtonWiringTest, MethodWithoutTargetFailsTheLoad) {
    const std::string error = Load({{"Method", "Hit"}});
    EXPECT_NE(error.find("'Hit' needs a Target"), std::string::npos) << error;
    // An explicit null target fails the load just like a missing one.
    EXPECT_NE(Load({{"Target", nullptr}, {"Method", "Hit"}}), "");
}

TEST_F(ButtonWiringTest, ButtonWithoutMethodLoadsAndOnlyRaisesOnClick) {
    ASSERT_EQ(Load(nlohmann::json::object()), "");
    int clicks = 0;
    StartButton()->onClick.Add([&] { ++clicks; });
    StartButton()->Click();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonWiringTest, WiringFromCodeRejectsUnknownMethods) {
    ASSERT_EQ(Load(nlohmann::json::object()), "");
    const std::string error = StartButton()->Wire(Manager(), "Nope");
    EXPECT_NE(error.find("'Nope'"), std::string::npos) << error;
    // A rejected name must not stay behind on the button.
    EXPECT_TRUE(StartButton()->call.method.empty());
}

TEST_F(ButtonWiringTest, CopiesKeepTheWiringAndDumpWritesIt) {
    ASSERT_EQ(Load({{"Target", "/Manager#Clicker"}, {"Method", "Add"}, {"Argument", 3}}), "");
    // Manager lies outside the copied object, so the copy must go on pointing at the same one.
    // Only the copy is clicked, so the 3 comes from its own wiring and argument.
    GameObject* copy = engine.Instantiate(*engine.Find("Start"));
    copy->GetComponent<Button>()->Click();
    EXPECT_EQ(Manager()->added, 3);
    const nlohmann::json dumped = SceneLoader::Dump(*engine.Find("Start"));
    // The button is the only component the scene gives to Start, hence index 0.
    const nlohmann::json& fields = dumped["components"][0];
    EXPECT_EQ(fields["Method"], "Add");
    EXPECT_EQ(fields["Target"], "/Manager#Clicker");
}

TEST_F(ButtonWiringTest, TargetDestroyedLaterIsSkippedSafely) {
    ASSERT_EQ(Load({{"Target", "/Manager#Clicker"}, {"Method", "Hit"}}), "");
    int clicks = 0;
    StartButton()->onClick.Add([&] { ++clicks; });
    // The button outlives its target, so the click has to leave out the wired call and still raise
    // onClick.
    engine.Destroy(engine.Find("Manager"));
    StartButton()->Click();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace platform
