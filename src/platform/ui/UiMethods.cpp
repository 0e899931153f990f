/*
 * Keeps one process-wide table of callables, each filed under a class and a method name. The
 * Register templates wrap a member pointer and pass it to Add, while Check and Invoke share
 * FindEntry, so a non-empty name that passes Check is one that Invoke finds. Entries are added or
 * replaced but not removed.
 */
#include "platform/ui/UiMethods.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"

namespace platform {
namespace {

struct Entry {
    std::type_index type;
    std::string name;
    bool (*accepts)(const Component&);
    std::function<void(Component&, int)> call;
};

// Built on first use, so classes may register from static initialisers in other files, whatever
// order those run in.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

// The first match in registration order wins, also when a base class and a subclass share a name.
// The pointer is good only until Add grows the table.
const Entry* FindEntry(const Component& target, std::string_view name) {
    for (const Entry& e : Entries()) {
        if (e.name == name && e.accepts(target))
            return &e;
    }
    return nullptr;
}

}  // namespace

void UiMethods::Add(std::type_index type, const std::string& name, Accept accepts, Call call) {
    for (Entry& e : Entries()) {
        if (e.type == type && e.name == name) {
            e.call = std::move(call);
            return;
        }
    }
    Entries().push_back(Entry{type, name, accepts, std::move(call)});
}

std::string UiMethods::Check(const Component* target, const std::string& method) {
    if (method.empty())
        return "";
    if (!target)
        return "method '" + method + "' has no target component";
    if (FindEntry(*target, method))
        return "";
    std::string known;
    for (const std::string& name : NamesFor(*target))
        known += (known.empty() ? "" : ", ") + name;
    return "unknown UI method '" + method + "' on " + target->Type().name +
           (known.empty() ? " (it registers none)" : " (known: " + known + ")");
}

bool UiMethods::Invoke(Component& target, std::string_view method, int argument) {
    const Entry* entry = FindEntry(target, method);
    if (!entry)
        return false;
    const auto call = entry->call;  // the call may register more methods
    call(target, argument);
    return true;
}

std::vector<std::string> UiMethods::NamesFor(const Component& target) {
    std::vector<std::string> names;
    for (const Entry& e : Entries()) {
        if (e.accepts(target))
            names.push_back(e.name);
    }
    // unique drops only adjacent repeats, so a name registered for both a base and a subclass
    // needs the sort first.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace platform
