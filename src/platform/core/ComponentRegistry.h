#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace platform {

class Collider;
class Component;
struct Collision;

// The per-frame and contact hooks a class may override; the frame loop calls a frame hook, and
// physics delivers a contact, only to the classes that override it.
enum class FrameHook : unsigned {
    FixedUpdate = 1,
    Update = 2,
    LateUpdate = 4,
    CollisionEnter = 8,
    TriggerEnter = 16,
};

// What the engine knows of a component class: the name scene files use, how to make one,
// where it runs relative to other classes (lower execution orders run their hooks first) and
// which frame hooks it overrides.
struct ComponentType {
    std::string name;
    int executionOrder = 0;
    std::unique_ptr<Component> (*create)() = nullptr;
    unsigned frameHooks = 0;

    bool Overrides(FrameHook hook) const { return (frameHooks & static_cast<unsigned>(hook)) != 0; }
};

class ComponentRegistry {
public:
    // Makes T loadable from scene files under `name`; call once per class at start-up.
    template <typename T>
    static void Register(std::string_view name, int executionOrder = 0) {
        ComponentType& type = MutableOf<T>();
        type.name = std::string(name);
        type.executionOrder = executionOrder;
        Add(type);
    }

    // The type record of T, registered or not (an unregistered class is named after its C++ name).
    template <typename T>
    static const ComponentType& Of() {
        return MutableOf<T>();
    }

    static const ComponentType* Find(std::string_view name);
    static std::vector<std::string> Names();

private:
    template <typename T>
    static ComponentType& MutableOf() {
        static ComponentType type{ShortName(typeid(T).name()), 0,
                                  [] { return std::unique_ptr<Component>(new T()); },
                                  FrameHooksOf<T>()};
        return type;
    }
    // A class that declares none of the hooks itself (nor through a base between it and
    // Component) names Component's own empty ones.
    template <typename T>
    static constexpr unsigned FrameHooksOf() {
        using Plain = void (Component::*)();
        unsigned hooks = 0;
        if (!std::is_same_v<decltype(&T::FixedUpdate), Plain>)
            hooks |= static_cast<unsigned>(FrameHook::FixedUpdate);
        if (!std::is_same_v<decltype(&T::Update), Plain>)
            hooks |= static_cast<unsigned>(FrameHook::Update);
        if (!std::is_same_v<decltype(&T::LateUpdate), Plain>)
            hooks |= static_cast<unsigned>(FrameHook::LateUpdate);
        if (!std::is_same_v<decltype(&T::OnCollisionEnter), void (Component::*)(const Collision&)>)
            hooks |= static_cast<unsigned>(FrameHook::CollisionEnter);
        if (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>)
            hooks |= static_cast<unsigned>(FrameHook::TriggerEnter);
        return hooks;
    }
    static void Add(ComponentType& type);
    static std::string ShortName(const char* mangled);
};

}  // namespace platform
