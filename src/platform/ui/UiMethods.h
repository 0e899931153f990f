#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace platform {

class Component;

// Component methods that buttons may call by name, registered by each class at start-up:
//   UiMethods::Register<IngameUIManager>("PlayGame", &IngameUIManager::PlayGame);
// Methods take nothing, an int or a bool (the button's Argument; non-zero is true). A method
// registered for a class is found on its subclasses too.
class UiMethods {
public:
    template <typename T>
    static void Register(const std::string& name, void (T::*method)()) {
        Add(typeid(T), name, &Accepts<T>,
            [method](Component& c, int) { (static_cast<T&>(c).*method)(); });
    }
    template <typename T>
    static void Register(const std::string& name, void (T::*method)(int)) {
        Add(typeid(T), name, &Accepts<T>,
            [method](Component& c, int argument) { (static_cast<T&>(c).*method)(argument); });
    }
    template <typename T>
    static void Register(const std::string& name, void (T::*method)(bool)) {
        Add(typeid(T), name, &Accepts<T>,
            [method](Component& c, int argument) { (static_cast<T&>(c).*method)(argument != 0); });
    }

    // "" when `method` can be called on `target` (or is empty); else why not, naming it.
    static std::string Check(const Component* target, const std::string& method);
    // Calls the method; false (and nothing called) when it is not registered for the target.
    static bool Invoke(Component& target, std::string_view method, int argument);
    // Names callable on the target, sorted.
    static std::vector<std::string> NamesFor(const Component& target);

private:
    using Call = std::function<void(Component&, int)>;
    using Accept = bool (*)(const Component&);

    template <typename T>
    static bool Accepts(const Component& c) {
        return dynamic_cast<const T*>(&c) != nullptr;
    }
    static void Add(std::type_index type, const std::string& name, Accept accepts, Call call);
};

}  // namespace platform
