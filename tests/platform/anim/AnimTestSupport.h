/*
 * Gives the animation tests their common tools: a behaviour that logs state callbacks, and helpers
 * that define a controller from JSON text, attach an Animator to it and step the engine. Define
 * puts the parsed controller in the cache under a name, and AddAnimator refers to it by that name.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/AnimBehaviours.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorControllerCache.h"
#include "platform/anim/AnimatorControllerReader.h"
#include "platform/core/Engine.h"

namespace animtest {

constexpr float kStep = 0.05f;

// Lines written by the Journal behaviour: "Enter Idle", "Update Idle", "Exit Idle".
inline std::vector<std::string>& Journal() {
    // Shared by all tests in the process, so a test that compares its contents clears it first.
    static std::vector<std::string> lines;
    return lines;
}

class JournalBehaviour : public platform::StateMachineBehaviour {
public:
    void OnStateEnter(platform::Animator&, const platform::AnimatorStateInfo& info, int) override {
        Journal().push_back("Enter " + info.name);
    }
    void OnStateUpdate(platform::Animator&, const platform::AnimatorStateInfo& info, int) override {
        Journal().push_back("Update " + info.name);
    }
    void OnStateExit(platform::Animator&, const platform::AnimatorStateInfo& info, int) override {
        Journal().push_back("Exit " + info.name);
    }
};

// A controller under a name unique to the running test, so cached controllers never clash.
inline std::string Define(const std::string& json, const std::string& suffix = "") {
    // Needs a running test, since the name is built from it. A test that defines two different
    // controllers must tell them apart by suffix.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name() + suffix;
    // Must come before parsing, because the reader rejects behaviour classes it does not know.
    platform::AnimBehaviours::Register<JournalBehaviour>("Journal");
    platform::AnimatorControllerCache::Add(
        name, platform::AnimatorControllerReader::FromText(json, name));
    return name;
}

inline platform::Animator* AddAnimator(platform::GameObject& object,
                                       const std::string& controller) {
    auto* animator = object.AddComponent<platform::Animator>();
    animator->Controller = controller;
    return animator;
}

inline void Frames(platform::Engine& engine, int frames, float step = kStep) {
    for (int i = 0; i < frames; ++i)
        engine.Frame(step);
}

inline std::string StateOf(platform::Animator& animator) {
    return animator.GetCurrentStateInfo(0).name;
}

}  // namespace animtest
