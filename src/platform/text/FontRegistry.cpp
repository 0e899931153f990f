/*
 * Maps font names to font files, with one fallback, in a single process-wide table. The table gets
 * its defaults on first use, and Reset puts them back, dropping all other names.
 */
#include "platform/text/FontRegistry.h"

#include <map>

namespace platform {
namespace {

const char* const kNotoBold = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
const char* const kNotoRegular = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

struct RegistryState {
    std::map<std::string, FontSource> named;
    FontSource fallback;

    RegistryState() { Reset(); }
    void Reset() {
        // Face 0 of the Noto Sans CJK collections is the Japanese variant; its Latin glyphs
        // serve the English texts as well.
        named = {{"EngFont", {kNotoBold, 0}}, {"JpFont", {kNotoRegular, 0}}};
        fallback = {kNotoRegular, 0};
    }
};

RegistryState& State() {
    // Being local to the function, the table is ready even for a call made during static
    // initialisation.
    static RegistryState state;
    return state;
}

}  // namespace

void FontRegistry::Register(const std::string& name, const FontSource& source) {
    State().named[name] = source;
}

// A registered name wins over a file path spelled the same. An unregistered empty name gives the
// fallback, and anything else is taken as a path with face 0, without checking that the file
// exists.
FontSource FontRegistry::Resolve(const std::string& nameOrPath) {
    const auto& named = State().named;
    const auto found = named.find(nameOrPath);
    if (found != named.end())
        return found->second;
    if (nameOrPath.empty())
        return State().fallback;
    return {nameOrPath, 0};
}

FontSource FontRegistry::Fallback() {
    return State().fallback;
}

void FontRegistry::SetFallback(const FontSource& source) {
    State().fallback = source;
}

void FontRegistry::Reset() {
    State().Reset();
}

}  // namespace platform
