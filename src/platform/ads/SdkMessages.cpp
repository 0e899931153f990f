/*
 * Routes a named text message to the components of a scene object. Add registers a handler per
 * message and component type; Send finds the object by name and SendTo offers the message to its
 * components, returning how many took it.
 */
#include "platform/ads/SdkMessages.h"

#include <map>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"

namespace platform {
namespace {

struct Handler {
    std::type_index type;
    bool (*accepts)(const Component&);
    std::function<void(Component&, const std::string&)> call;
};

// Built on first use, so Add can run during static initialisation. std::less<> allows lookup by
// string_view without building a string.
std::map<std::string, std::vector<Handler>, std::less<>>& Table() {
    static std::map<std::string, std::vector<Handler>, std::less<>> table;
    return table;
}

}  // namespace

void SdkMessages::Add(std::type_index type, const std::string& message, Accept accepts, Call call) {
    std::vector<Handler>& handlers = Table()[message];
    for (Handler& h : handlers) {
        // Registering a type again for the same message replaces its call, so no component type is
        // listed twice.
        if (h.type == type) {
            h.call = std::move(call);
            return;
        }
    }
    handlers.push_back(Handler{type, accepts, std::move(call)});
}

int SdkMessages::Send(std::string_view objectName, std::string_view message,
                      const std::string& text) {
    GameObject* object = Engine::Current().Find(objectName);
    return object ? SendTo(*object, message, text) : 0;
}

int SdkMessages::SendTo(GameObject& object, std::string_view message, const std::string& text) {
    auto found = Table().find(message);
    if (found == Table().end())
        return 0;
    // A handler may destroy the object or add components: work on weak handles taken first.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : object.components())
        receivers.emplace_back(c.get());
    int delivered = 0;
    for (const Ref<Component>& receiver : receivers) {
        Component* c = receiver.get();
        if (!c)
            continue;
        for (const Handler& h : found->second) {
            if (!h.accepts(*c))
                continue;
            h.call(*c, text);
            ++delivered;
            // Only the first accepting handler, in registration order, runs for a component.
            break;
        }
    }
    return delivered;
}

}  // namespace platform
