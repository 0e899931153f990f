#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/anim/StateMachineBehaviour.h"

namespace platform {

// The state machine behaviour classes controller files may name.
class AnimBehaviours {
public:
    using Factory = std::unique_ptr<StateMachineBehaviour> (*)();

    // Makes T attachable under `name`; call once per class at start-up, before scenes load.
    template <typename T>
    static void Register(std::string_view name) {
        Add(name, [] { return std::unique_ptr<StateMachineBehaviour>(new T()); });
    }

    static bool Has(std::string_view name);
    // A new instance of the class registered as `name`, or null.
    static std::unique_ptr<StateMachineBehaviour> Create(std::string_view name);

private:
    static void Add(std::string_view name, Factory factory);
};

}  // namespace platform
