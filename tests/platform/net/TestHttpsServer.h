#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {
class HttpClient;
}

namespace testing_support {

// A private temporary folder, removed with everything in it on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A self-signed certificate and key generated at test time.
struct TestCertificate {
    TempDir dir;
    std::string certPath = dir.File("cert.pem");
    std::string keyPath = dir.File("key.pem");
    TestCertificate();
};

// An HTTPS server on 127.0.0.1 with a free port that records every request and answers with
// canned replies (404 for anything not set up).
class TestHttpsServer {
public:
    struct Seen {
        std::string method;
        std::string path;
        std::string body;
        std::multimap<std::string, std::string> headers;
        bool HasHeader(const std::string& key) const;
        std::string Header(const std::string& key) const;
    };
    struct Canned {
        int status = 200;
        std::string body;
        std::chrono::milliseconds delay{0};
        // When set, the body is this many 'a' bytes sent in chunks without a Content-Length,
        // made as they go out (never held whole); `body` is then ignored.
        std::size_t chunkedBytes = 0;
    };

    TestHttpsServer();
    ~TestHttpsServer();

    std::string Url(const std::string& path) const;
    const std::string& CaFile() const;
    void Answer(const std::string& method, const std::string& path, Canned reply);
    std::vector<Seen> Requests() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Polls the client until `done` holds or ten seconds have passed; false on time-out.
bool PollUntil(platform::HttpClient& client, const std::function<bool()>& done);

}  // namespace testing_support
