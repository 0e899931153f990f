/*
 * Opens a libcurl by name with dlopen, fills a table of function pointers from it and keeps the
 * result per name until the process ends. Load looks the name up and constructs the entry on a
 * miss; the constructor resolves the symbols and then runs curl's global initialisation. A failed
 * load leaves its reason in the error text, which callers have to check before they use a pointer.
 */
#include "platform/net/CurlLibrary.h"

#include <dlfcn.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/core/Log.h"

namespace platform {
namespace {

// dlsym hands back an object pointer; copying its bits is the portable way to a function pointer.
template <typename Function>
bool Resolve(void* handle, const char* symbol, Function& into) {
    void* found = dlsym(handle, symbol);
    if (!found)
        return false;
    static_assert(sizeof(Function) == sizeof(found));
    std::memcpy(&into, &found, sizeof(into));
    return true;
}

}  // namespace

const CurlLibrary& CurlLibrary::Load(const std::string& name) {
    static std::mutex mutex;
    // Deliberately never destroyed: a static HttpClient torn down at exit still calls into it.
    static auto* loaded = new std::map<std::string, std::unique_ptr<CurlLibrary>>;
    std::lock_guard lock(mutex);
    // A new name gets an empty pointer here, which the next test fills. The lock is held through
    // the whole load, so two threads asking for one name cannot both open it.
    auto& library = (*loaded)[name];
    if (!library)
        library.reset(new CurlLibrary(name));
    return *library;
}

CurlLibrary::CurlLibrary(const std::string& name) {
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle || !ResolveAll(handle)) {
        // Read before dlclose, because a further dl call may replace the pending message.
        const char* reason = dlerror();
        error_ = "cannot load " + name + ": " + (reason ? reason : "unknown error");
        Log::Error("CurlLibrary::Load() - {}", error_);
        if (handle)
            dlclose(handle);
        return;
    }
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        Log::Error("CurlLibrary::Load() - curl_global_init failed");
}

bool CurlLibrary::ResolveAll(void* handle) {
    // Stops at the first missing symbol: earlier pointers are set and later ones stay null, so
    // none may be called after a false result.
    return Resolve(handle, "curl_global_init", globalInit) &&
           Resolve(handle, "curl_multi_init", multiInit) &&
           Resolve(handle, "curl_multi_cleanup", multiCleanup) &&
           Resolve(handle, "curl_multi_add_handle", multiAddHandle) &&
           Resolve(handle, "curl_multi_remove_handle", multiRemoveHandle) &&
           Resolve(handle, "curl_multi_perform", multiPerform) &&
           Resolve(handle, "curl_multi_info_read", multiInfoRead) &&
           Resolve(handle, "curl_multi_strerror", multiStrerror) &&
           Resolve(handle, "curl_easy_init", easyInit) &&
           Resolve(handle, "curl_easy_cleanup", easyCleanup) &&
           Resolve(handle, "curl_easy_setopt", easySetopt) &&
           Resolve(handle, "curl_easy_getinfo", easyGetinfo) &&
           Resolve(handle, "curl_easy_strerror", easyStrerror) &&
           Resolve(handle, "curl_slist_append", slistAppend) &&
           Resolve(handle, "curl_slist_free_all", slistFreeAll);
}

}  // namespace platform
