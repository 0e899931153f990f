/*
 * Maps names to component type records and derives a default name from a C++ type. The table holds
 * pointers only; the records are the statics inside MutableOf.
 */
#include "platform/core/ComponentRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>

#include "platform/core/Component.h"

namespace platform {
namespace {
// Built on first use, so registrations that run during static initialisation find it ready.
std::map<std::string, ComponentType*, std::less<>>& Table() {
    static std::map<std::string, ComponentType*, std::less<>> table;
    return table;
}
}  // namespace

// A second type under the same name replaces the first.
void ComponentRegistry::Add(ComponentType& type) {
    Table()[type.name] = &type;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    auto found = Table().find(name);
    return found == Table().end() ? nullptr : found->second;
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> names;
    for (const auto& [name, type] : Table())
        names.push_back(name);
    return names;
}

std::string ComponentRegistry::ShortName(const char* mangled) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string full = status == 0 && demangled ? demangled : mangled;
    // The demangler allocates its result with malloc, so it is freed here once copied.
    std::free(demangled);
    const size_t colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

}  // namespace platform
