#pragma once

#include <curl/curl.h>

#include <string>

namespace platform {

// The curl functions HttpClient uses, resolved from a libcurl opened at run time. The program
// does not link curl: its two dozen TLS, LDAP, Kerberos and SSH libraries would join the global
// symbol scope that every dynamic lookup of the GL driver searches at start-up, and a game that
// stays offline never needs them. The library is opened with RTLD_LOCAL, so its dependencies stay
// out of that scope.
class CurlLibrary {
public:
    // The soname of the libcurl the game runs with (Debian package libcurl4).
    static constexpr const char* kDefaultName = "libcurl.so.4";

    // Opens `name` and runs curl_global_init the first time a name is asked for in this process,
    // from any thread; later calls return the same library. A failed load is kept too, so it is
    // tried once. Never unloaded: clients may outlive any static owner.
    static const CurlLibrary& Load(const std::string& name);

    CurlLibrary(const CurlLibrary&) = delete;
    CurlLibrary& operator=(const CurlLibrary&) = delete;

    // "" when every function was found; otherwise why the library cannot be used, naming it.
    const std::string& Error() const { return error_; }

    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;
    decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&curl_multi_strerror) multiStrerror = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;

private:
    explicit CurlLibrary(const std::string& name);
    bool ResolveAll(void* handle);

    std::string error_;
};

}  // namespace platform
