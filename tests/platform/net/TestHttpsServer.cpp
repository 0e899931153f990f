/*
 * Runs an HTTPS server inside the test process, so that client code can be tested against real TLS
 * on the loopback address. Construction generates a certificate, binds a free port and starts a
 * listening thread; each GET or POST is then recorded and answered from a table keyed by method
 * and path. The test thread and the server's handlers share the table and the record, both guarded
 * by one mutex. PollUntil drives the client from the test thread while the server works on its
 * own.
 */
#include "TestHttpsServer.h"

#include <httplib.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "platform/net/HttpClient.h"
#include "pointsd/TlsCredentials.h"

namespace testing_support {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pinball-test-XXXXXX").string();
    // mkdtemp replaces the trailing X characters in place, so afterwards pattern holds the name of
    // the folder it created.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::filesystem::remove_all(path_, ignored);
}

TestCertificate::TestCertificate() {
    // Generate returns an error text, empty on success. Both paths are already set here, because
    // member initializers run before the constructor body.
    std::string error = pointsd::TlsCredentials::Generate(certPath, keyPath);
    if (!error.empty())
        throw std::runtime_error(error);
}

bool TestHttpsServer::Seen::HasHeader(const std::string& key) const {
    return headers.find(key) != headers.end();
}

std::string TestHttpsServer::Seen::Header(const std::string& key) const {
    auto found = headers.find(key);
    return found == headers.end() ? "" : found->second;
}

struct TestHttpsServer::Impl {
    // Must stay declared before server: members are built in declaration order, and the server's
    // initializer reads these paths.
    TestCertificate certificate;
    httplib::SSLServer server{certificate.certPath.c_str(), certificate.keyPath.c_str()};
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex;
    std::map<std::string, Canned> replies;
    std::vector<Seen> seen;

    void Handle(const httplib::Request& req, httplib::Response& res) {
        Canned reply{404, "", std::chrono::milliseconds(0)};
        {
            // The lock covers recording and lookup only. It is released before the sleep, so a
            // delayed reply holds up neither Answer nor Requests.
            std::lock_guard lock(mutex);
            Seen request{req.method, req.path, req.body, {}};
            for (const auto& [key, value] : req.headers)
                request.headers.emplace(key, value);
            seen.push_back(std::move(request));
            auto found = replies.find(req.method + " " + req.path);
            if (found != replies.end())
                reply = found->second;
        }
        std::this_thread::sleep_for(reply.delay);
        res.status = reply.status;
        if (reply.chunkedBytes == 0) {
            res.set_content(reply.body, "application/json");
            return;
        }
        res.set_chunked_content_provider(
            "application/json",
            [total = reply.chunkedBytes](size_t offset, httplib::DataSink& sink) {
                static const std::string chunk(64 * 1024, 'a');
                // The last chunk is cut to fit: for 100000 bytes the calls send 65536 and then
                // 34464.
                const size_t size = std::min(chunk.size(), total - offset);
                if (!sink.write(chunk.data(), size))
                    return false;
                if (offset + size == total)
                    sink.done();
                return true;
            });
    }
};

TestHttpsServer::TestHttpsServer() : impl_(std::make_unique<Impl>()) {
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        impl_->Handle(req, res);
    };
    impl_->server.Get(".*", handler);
    impl_->server.Post(".*", handler);
    // Binding happens before the thread starts, so the port is known to Url as soon as the
    // constructor returns.
    impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
    if (impl_->port <= 0)
        throw std::runtime_error("cannot bind the test server");
    impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!impl_->server.is_running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TestHttpsServer::~TestHttpsServer() {
    // Stopping makes listen_after_bind return; without it the join would wait forever.
    impl_->server.stop();
    impl_->thread.join();
}

std::string TestHttpsServer::Url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(impl_->port) + path;
}

const std::string& TestHttpsServer::CaFile() const {
    return impl_->certificate.certPath;
}

void TestHttpsServer::Answer(const std::string& method, const std::string& path, Canned reply) {
    std::lock_guard lock(impl_->mutex);
    impl_->replies[method + " " + path] = std::move(reply);
}

std::vector<TestHttpsServer::Seen> TestHttpsServer::Requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->seen;
}

bool PollUntil(platform::HttpClient& client, const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tested before the deadline, so a result delivered by the last Poll still
    // counts.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace testing_support
