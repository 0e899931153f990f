/*
 * Loads controllers by name and shares one object among the animators that ask for it. A lookup
 * goes to the map first; on a miss the name is checked, the file read and the outcome stored,
 * failures included, so an error is logged once and the file is not read again until the map is
 * cleared. Controllers made in code can be added under a name without that check.
 */
#include "platform/anim/AnimatorControllerCache.h"

#include <map>

#include "platform/anim/AnimatorControllerReader.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace platform {
namespace {

std::map<std::string, AnimatorControllerCache::Result>& Entries() {
    static std::map<std::string, AnimatorControllerCache::Result> entries;
    return entries;
}

// Names are plain relative paths inside the anim folder: no empty, "." or ".." parts, no
// absolute paths, no backslashes.
bool IsPlainName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.back() == '/')
        return false;
    if (name.find('\\') != std::string::npos || name.find("//") != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = std::min(name.find('/', start), name.size());
        const std::string part = name.substr(start, end - start);
        // Whole parts are compared, so "a..b" passes while "a/../b" does not.
        if (part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

AnimatorControllerCache::Result Read(const std::string& name) {
    if (!IsPlainName(name))
        return {nullptr, "controller name '" + name + "' is not a plain name"};
    try {
        std::shared_ptr<AnimatorController> controller =
            AnimatorControllerReader::FromFile(Paths::Asset("anim/" + name + ".json"));
        controller->name = name;
        // The empty error marks success; Load logs any other.
        return {std::move(controller), ""};
    } catch (const AnimatorControllerError& e) {
        // Only this error type becomes a stored result; another exception leaves Load without
        // adding an entry.
        return {nullptr, e.what()};
    }
}

}  // namespace

AnimatorControllerCache::Result AnimatorControllerCache::Load(const std::string& name) {
    auto found = Entries().find(name);
    if (found != Entries().end())
        return found->second;
    Result result = Read(name);
    if (!result.error.empty()) {
        Log::Error("AnimatorControllerCache::Load() - {}", result.error);
    }
    Entries().emplace(name, result);
    return result;
}

void AnimatorControllerCache::Add(const std::string& name,
                                  std::shared_ptr<AnimatorController> controller) {
    // The controller must not be null, and its own name is overwritten with the key.
    controller->name = name;
    // Replaces an earlier entry, a stored failure included.
    Entries()[name] = Result{std::move(controller), ""};
}

void AnimatorControllerCache::Clear() {
    // Animators hold their controller by shared_ptr, so those already playing one keep it.
    Entries().clear();
}

}  // namespace platform
