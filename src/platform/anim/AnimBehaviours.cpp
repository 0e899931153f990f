/*
 * Maps behaviour names to factory functions, from which Animator::Load makes separate instances
 * for each animator.
 */
#include "platform/anim/AnimBehaviours.h"

#include <map>

namespace platform {
namespace {

std::map<std::string, AnimBehaviours::Factory, std::less<>>& Factories() {
    // A local static is built on the first call, so registering from another unit's static
    // initialiser also finds a ready map.
    static std::map<std::string, AnimBehaviours::Factory, std::less<>> factories;
    return factories;
}

}  // namespace

void AnimBehaviours::Add(std::string_view name, Factory factory) {
    Factories()[std::string(name)] = factory;
}

bool AnimBehaviours::Has(std::string_view name) {
    return Factories().contains(name);
}

std::unique_ptr<StateMachineBehaviour> AnimBehaviours::Create(std::string_view name) {
    const auto found = Factories().find(name);
    return found == Factories().end() ? nullptr : found->second();
}

}  // namespace platform
