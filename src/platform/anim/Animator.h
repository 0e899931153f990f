#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/anim/AnimationBindings.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorParameters.h"
#include "platform/anim/AnimatorStateInfo.h"
#include "platform/anim/StateMachineBehaviour.h"
#include "platform/core/Component.h"

namespace platform {

// Plays a controller on its object: one state at a time, switched by transitions on parameters,
// exit times or Play, with the state's clip written to the object and its children and the
// state's behaviours called. Runs in Update after the game's components, on scaled time.
// Disabling it freezes the pose; enabling it again starts over from the default state with
// default parameters. Each animator (and each copy made by Instantiate) has its own state.
class Animator : public Component {
public:
    static constexpr int kExecutionOrder = 10000;

    // The controller file "anim/NAME.json" in the assets folder; empty for none.
    std::string Controller;
    // Multiplies the speed of every state.
    float Speed = 1.0f;

    void VisitFields(FieldVisitor& v) override {
        v.Field("Controller", Controller);
        v.Field("Speed", Speed);
    }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Unknown names and parameters of another type are reported once and otherwise ignored
    // (getters return 0 / false).
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name);
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name);
    // A trigger stays set until a transition that tests it fires, or until ResetTrigger.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // The state being played on layer 0 (the only layer); before the first update, the default
    // state. Empty without a usable controller.
    AnimatorStateInfo GetCurrentStateInfo(int layerIndex = 0);
    // Switches to the named state from its start at the next update.
    void Play(std::string_view stateName);
    // Puts every animated object back into the pose it had when first animated, resets the
    // parameters and starts over from the default state at the next update.
    void Rebind();

    // The controller being played (loaded on first use), or null.
    const AnimatorController* controller();
    const std::vector<AnimationClip>& GetAnimationClips();

private:
    using Hook = void (StateMachineBehaviour::*)(Animator&, const AnimatorStateInfo&, int);

    bool EnsureController();
    void Load();
    int ParameterFor(std::string_view name, AnimatorParameterType type);
    void WarnOnce(const std::string& problem);
    void Step(float dt);
    bool SwitchTo(int state, float fadeSeconds);
    bool Sample();
    bool Notify(int state, Hook hook);
    bool Running() const { return IsAlive() && isActiveAndEnabled(); }
    AnimatorStateInfo InfoOf(int state) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::string loadedName_;
    bool loadAttempted_ = false;
    AnimatorParameters parameters_;
    std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> behaviours_;
    AnimationBindings bindings_;
    AnimationPose fadeFrom_;
    float fadeSeconds_ = 0.0f;
    float fadeElapsed_ = 0.0f;
    int current_ = -1;
    int requested_ = -1;
    float stateTime_ = 0.0f;
    bool restartOnEnable_ = false;
    int callbackDepth_ = 0;
    std::unordered_set<std::string> warned_;
};

}  // namespace platform
