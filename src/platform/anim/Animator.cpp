/*
 * Runs the state machine of one object. Each update makes sure the named controller is loaded,
 * then takes a step: pick or advance the current state, write its clip through the bindings, test
 * transitions against the parameters and call the state's behaviours. Those behaviours may call
 * back into the animator, so Play only records a request for a later step, and the stages of a
 * step report whether it may go on.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimBehaviours.h"
#include "platform/anim/AnimatorControllerCache.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform {

void Animator::Awake() {
    EnsureController();
}

void Animator::OnEnable() {
    // The flag is set only by OnDisable, so a first enable keeps parameters and a Play request
    // made before it.
    if (!restartOnEnable_)
        return;
    // The bindings are left alone: rest poses stay those recorded when the objects were first
    // animated.
    restartOnEnable_ = false;
    parameters_.Reset();
    current_ = -1;
    requested_ = -1;
}

void Animator::OnDisable() {
    restartOnEnable_ = true;
}

void Animator::Update() {
    if (EnsureController())
        Step(Time::deltaTime() * Speed);
}

// ---- controller ----

bool Animator::EnsureController() {
    // A controller is never swapped while its behaviours are running.
    if ((!loadAttempted_ || loadedName_ != Controller) && callbackDepth_ == 0)
        Load();
    return controller_ != nullptr;
}

void Animator::Load() {
    // Set before the outcome is known, so a name that fails is not tried again until Controller
    // changes.
    loadAttempted_ = true;
    loadedName_ = Controller;
    controller_ = nullptr;
    behaviours_.clear();
    // Rest poses are dropped without being written back; the next controller takes the pose it
    // finds as its rest pose.
    bindings_.Clear();
    current_ = -1;
    requested_ = -1;
    if (Controller.empty()) {
        parameters_ = AnimatorParameters();
        return;
    }
    controller_ = AnimatorControllerCache::Load(Controller).controller;
    if (!controller_) {
        parameters_ = AnimatorParameters();
        return;
    }
    parameters_ = AnimatorParameters(controller_->parameters);
    for (const AnimatorState& state : controller_->states) {
        // Each state gets a list, even an empty one, because Notify indexes behaviours_ by state.
        // Names without a registered class are skipped.
        auto& made = behaviours_.emplace_back();
        for (const std::string& name : state.behaviours) {
            if (auto behaviour = AnimBehaviours::Create(name))
                made.push_back(std::move(behaviour));
        }
    }
}

const AnimatorController* Animator::controller() {
    return EnsureController() ? controller_.get() : nullptr;
}

const std::vector<AnimationClip>& Animator::GetAnimationClips() {
    static const std::vector<AnimationClip> kNone;
    return EnsureController() ? controller_->clips : kNone;
}

// ---- parameters ----

void Animator::WarnOnce(const std::string& problem) {
    // Neither Load nor Rebind empties warned_, so a problem with the same text is logged once per
    // animator.
    if (!warned_.insert(problem).second)
        return;
    Log::Warning("Animator - '{}' ({}): {}", gameObject().name, Controller, problem);
}

int Animator::ParameterFor(std::string_view name, AnimatorParameterType type) {
    if (!EnsureController())
        return -1;
    std::string problem;
    const int index = parameters_.Find(name, type, problem);
    if (index < 0)
        WarnOnce(problem);
    return index;
}

void Animator::SetInteger(std::string_view name, int value) {
    const int i = ParameterFor(name, AnimatorParameterType::Int);
    if (i >= 0)
        parameters_.SetInt(i, value);
}

int Animator::GetInteger(std::string_view name) {
    const int i = ParameterFor(name, AnimatorParameterType::Int);
    return i >= 0 ? parameters_.Int(i) : 0;
}

void Animator::SetFloat(std::string_view name, float value) {
    const int i = ParameterFor(name, AnimatorParameterType::Float);
    if (i >= 0)
        parameters_.SetFloat(i, value);
}

float Animator::GetFloat(std::string_view name) {
    const int i = ParameterFor(name, AnimatorParameterType::Float);
    return i >= 0 ? parameters_.Float(i) : 0.0f;
}

void Animator::SetBool(std::string_view name, bool value) {
    const int i = ParameterFor(name, AnimatorParameterType::Bool);
    // Bools and triggers are kept as ints of 0 or 1.
    if (i >= 0)
        parameters_.SetInt(i, value ? 1 : 0);
}

bool Animator::GetBool(std::string_view name) {
    const int i = ParameterFor(name, AnimatorParameterType::Bool);
    return i >= 0 && parameters_.Int(i) != 0;
}

void Animator::SetTrigger(std::string_view name) {
    const int i = ParameterFor(name, AnimatorParameterType::Trigger);
    if (i >= 0)
        parameters_.SetInt(i, 1);
}

void Animator::ResetTrigger(std::string_view name) {
    const int i = ParameterFor(name, AnimatorParameterType::Trigger);
    if (i >= 0)
        parameters_.SetInt(i, 0);
}

// ---- states ----

AnimatorStateInfo Animator::InfoOf(int state) const {
    const AnimatorState& s = controller_->states[static_cast<size_t>(state)];
    AnimatorStateInfo info;
    info.name = s.name;
    info.length = controller_->StateLength(state);
    // StateLength is above 0, so the division is defined. The result is not wrapped: 5 seconds
    // into a 2 second clip gives 2.5.
    info.normalizedTime = state == current_ ? stateTime_ / info.length : 0.0f;
    info.speed = s.speed;
    info.loop = s.loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layerIndex) {
    if (!EnsureController() || layerIndex != 0)
        return {};
    return InfoOf(current_ >= 0 ? current_ : controller_->defaultState);
}

void Animator::Play(std::string_view stateName) {
    if (!EnsureController())
        return;
    const int state = controller_->StateIndex(stateName);
    if (state < 0) {
        WarnOnce("no state '" + std::string(stateName) + "'");
        return;
    }
    // A second Play before the next step replaces this one.
    requested_ = state;
}

void Animator::Rebind() {
    // Must come before Clear, which forgets the rest poses. With current_ at -1 the next switch
    // calls no OnStateExit for the state that was playing.
    bindings_.RestoreRest();
    bindings_.Clear();
    parameters_.Reset();
    current_ = -1;
    requested_ = -1;
}

void Animator::Step(float dt) {
    // A Play request comes first, then the default state if none is current; -1 means the current
    // state carries on.
    const int requested = requested_ >= 0 ? requested_
                          : current_ < 0  ? controller_->defaultState
                                          : -1;
    // Cleared before the switch, so a Play made by a behaviour during it is kept for the next
    // step.
    requested_ = -1;
    if (requested >= 0) {
        if (!SwitchTo(requested, 0.0f))
            return;
    } else {
        // Only a state that carries on is advanced; one just entered is sampled at time 0. The
        // fade uses the size of dt, so it moves forward even when Speed is negative, and it
        // ignores the state's own speed.
        stateTime_ += dt * controller_->states[static_cast<size_t>(current_)].speed;
        fadeElapsed_ += std::abs(dt);
    }
    // The state being left is written at its final time too, so a clip that ends on its exit
    // time leaves its last pose behind.
    if (!Sample())
        return;
    const float normalized = stateTime_ / controller_->StateLength(current_);
    // At most one transition fires per step; those of the state it enters are first tested in the
    // next step.
    if (const AnimatorTransition* t =
            controller_->FindTransition(current_, normalized, parameters_)) {
        // Done before the switch, so a trigger set by an exit or enter behaviour is not used up by
        // this transition.
        parameters_.ConsumeTriggers(t->conditions);
        if (!SwitchTo(t->to, t->duration) || !Sample())
            return;
    }
    Notify(current_, &StateMachineBehaviour::OnStateUpdate);
}

// Leaves the current state and enters `state` from its start; false when a callback stopped,
// rebound or destroyed the animator, which ends the step.
bool Animator::SwitchTo(int state, float fadeSeconds) {
    if (current_ >= 0 && !Notify(current_, &StateMachineBehaviour::OnStateExit))
        return false;
    const AnimationClip* clip = controller_->ClipOf(state);
    // Read after the exit behaviours have run, for the properties the new clip writes, so the fade
    // starts from what the objects hold at that moment.
    fadeFrom_ =
        clip && fadeSeconds > 0.0f ? bindings_.Capture(gameObject(), *clip) : AnimationPose();
    fadeSeconds_ = fadeSeconds;
    fadeElapsed_ = 0.0f;
    // State and time are set before Notify, which compares current_ with the state and reports the
    // time to the behaviours.
    current_ = state;
    stateTime_ = 0.0f;
    return Notify(state, &StateMachineBehaviour::OnStateEnter);
}

// Writes the current state's clip; false when that switched off or destroyed the animator.
bool Animator::Sample() {
    const AnimationClip* clip = controller_->ClipOf(current_);
    if (!clip)
        return true;
    const bool loop = controller_->states[static_cast<size_t>(current_)].loop;
    // 0.1 seconds into a 0.4 second fade gives 0.25; at the switch itself it is 0, which writes
    // the captured pose.
    const float weight = fadeSeconds_ > 0.0f ? std::min(1.0f, fadeElapsed_ / fadeSeconds_) : 1.0f;
    bindings_.Apply(gameObject(), *clip, clip->LocalTime(stateTime_, loop), fadeFrom_, weight);
    // An active curve may have just switched off the animator's own object.
    return Running();
}

// Stops at the first behaviour that leaves the animator not running or moves current_ off this
// state, as Rebind does. All behaviours called get the same info, taken before the first call.
bool Animator::Notify(int state, Hook hook) {
    const auto& attached = behaviours_[static_cast<size_t>(state)];
    if (attached.empty())
        return true;
    const AnimatorStateInfo info = InfoOf(state);
    // While this is above 0 EnsureController does not load, so the list being walked stays in
    // place even if a behaviour changes Controller.
    ++callbackDepth_;
    bool going = true;
    for (size_t i = 0; i < attached.size() && going; ++i) {
        (attached[i].get()->*hook)(*this, info, 0);
        going = Running() && current_ == state;
    }
    --callbackDepth_;
    return going;
}

}  // namespace platform
