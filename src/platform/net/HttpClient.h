#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct HttpRequest {
    enum class Method { Get, Post };

    Method method = Method::Get;
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    // Sent as the raw POST body; an empty text sends no body.
    std::string body;
};

struct HttpResponse {
    // "" when the server answered with a 2xx status; otherwise the status line of an HTTP
    // error or the description of a network failure.
    std::string error;
    // 0 when no HTTP answer arrived.
    long status = 0;
    // The answer's body, also with an HTTP error status (callers decide whether to read it).
    std::string body;
};

// Asynchronous HTTPS client. Send returns at once; Poll advances every transfer without
// blocking and runs the callbacks of the finished ones on the calling thread, in completion
// order. The frame loop polls Instance() once per frame, so callbacks run on the game thread.
// Certificates are always verified; SetCaBundle adds a CA file to trust (a local server's own
// certificate). Every transfer has a time-out, so a hung server ends in a failure, and a cap on
// the answer's size: a larger answer is cut off while it arrives (never held whole) and fails
// as a network error. curl is loaded on the first Send (never by a client that is only polled);
// when it cannot be loaded, every request fails with the reason on the next Poll.
class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    static constexpr std::chrono::milliseconds kDefaultTimeout{30000};
    static constexpr std::chrono::milliseconds kConnectTimeout{10000};
    static constexpr std::size_t kDefaultMaxResponseBytes = 1024 * 1024;

    HttpClient();
    // Loads curl from `curlLibraryName` (a soname or a path) instead of the system's libcurl.
    explicit HttpClient(std::string curlLibraryName);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The client the frame loop polls.
    static HttpClient& Instance();

    // "" uses the system's CA store.
    void SetCaBundle(std::string path);
    void SetTimeout(std::chrono::milliseconds timeout);
    // Applies to transfers sent from now on; 0 is taken as 1.
    void SetMaxResponseBytes(std::size_t bytes);

    void Send(HttpRequest request, Callback done);
    void Poll();
    std::size_t PendingCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
