#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace platform {

class Component;

// What the engine knows of a component class: the name scene files use, how to make one, and
// where it runs relative to other classes (lower execution orders run their hooks first).
struct ComponentType {
    std::string name;
    int executionOrder = 0;
    std::unique_ptr<Component> (*create)() = nullptr;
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
                                  [] { return std::unique_ptr<Component>(new T()); }};
        return type;
    }
    static void Add(ComponentType& type);
    static std::string ShortName(const char* mangled);
};

}  // namespace platform
