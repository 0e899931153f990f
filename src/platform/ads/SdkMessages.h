#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <typeindex>

namespace platform {

class Component;
class GameObject;

// Named messages with one text argument, as the advert SDKs deliver their reports: the SDK
// names a scene object and a message, and every component on that object that registered a
// method under that name receives it.
//   SdkMessages::Register<ADGInterstitial>("ADGReceiveAd", &ADGInterstitial::ADGReceiveAd);
class SdkMessages {
public:
    template <typename T>
    static void Register(const std::string& message, void (T::*method)(const std::string&)) {
        Add(typeid(T), message, &Accepts<T>, [method](Component& c, const std::string& text) {
            (static_cast<T&>(c).*method)(text);
        });
    }

    // Delivers to the first active object with that name; returns how many components received
    // it (0 when there is no such object or none of its components handles the message).
    static int Send(std::string_view objectName, std::string_view message, const std::string& text);
    static int SendTo(GameObject& object, std::string_view message, const std::string& text);

private:
    using Call = std::function<void(Component&, const std::string&)>;
    using Accept = bool (*)(const Component&);

    template <typename T>
    static bool Accepts(const Component& c) {
        return dynamic_cast<const T*>(&c) != nullptr;
    }
    static void Add(std::type_index type, const std::string& message, Accept accepts, Call call);
};

}  // namespace platform
