#include "pointsd/PointsServer.h"

#include <httplib.h>

#include <chrono>
#include <thread>

#include "platform/core/Log.h"
#include "pointsd/SitePages.h"

namespace pointsd {
namespace {

constexpr const char* kSignInPrefix = "/market/signin/";
constexpr const char* kSignInLogged = "/market/signin/****";
constexpr const char* kSignInRoute = "/market/signin/([0-9a-f]+)";
constexpr std::size_t kKeepAliveRequests = 10000;
constexpr time_t kKeepAliveSeconds = 10;

void Answer(httplib::Response& res, const Reply& reply) {
    res.status = reply.status;
    if (reply.status == 401)
        res.set_header("WWW-Authenticate", "Token");
    if (reply.status == 503)
        res.set_header("Retry-After", "1");
    res.set_content(reply.body, reply.contentType.c_str());
}

// Request paths as logged: the secret part of a sign-in address is left out. A view, so that
// no string is built per request.
std::string_view LoggedPath(const std::string& path) {
    return path.rfind(kSignInPrefix, 0) == 0 ? std::string_view(kSignInLogged)
                                             : std::string_view(path);
}

const char* ErrorReason(int status) {
    switch (status) {
        case 404:
            return "not found";
        case 413:
            return "request body too large";
        case 400:
            return "bad request";
        default:
            return "request failed";
    }
}

// An unreachable database is a passing outage (503: try again); anything else is a fault.
Reply FailureReply(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const StorageUnavailable& outage) {
        platform::Log::Warning("PointsServer::FailureReply() - {}", outage.what());
        return Reply::Error(503, "storage unavailable");
    } catch (...) {
        return Reply::Error(500, "internal error");
    }
}

}  // namespace

struct PointsServer::Impl {
    PointsService& service;
    httplib::SSLServer server;
    std::thread thread;
    int port = 0;

    Impl(PointsService& s, const std::string& cert, const std::string& key)
        : service(s), server(cert.c_str(), key.c_str()) {}

    const std::string& Slug() const { return service.Config().gameSlug; }

    // Runs an API handler after checking the game slug of the path.
    template <typename Handler>
    httplib::Server::Handler Api(Handler handler) {
        return [this, handler](const httplib::Request& req, httplib::Response& res) {
            if (req.matches[1] != Slug()) {
                Answer(res, Reply::Error(404, "unknown game"));
                return;
            }
            Answer(res, handler(req));
        };
    }

    void Routes() {
        const std::string api = "/client-api/([^/]+)/";
        server.Post(api + "getId/",
                    Api([this](const httplib::Request&) { return service.IssueKey(); }));
        server.Get(api + "getAccountInfo/", Api([this](const httplib::Request& req) {
                       return service.AccountInfo(req.get_header_value("Authorization"));
                   }));
        server.Post(api + "getOtt/", Api([this](const httplib::Request& req) {
                        return service.SignInAddress(req.get_header_value("Authorization"));
                    }));
        server.Get(api + "getAchievements/", Api([this](const httplib::Request& req) {
                       return service.History(req.get_header_value("Authorization"));
                   }));
        server.Post(api + "addAchievement/", Api([this](const httplib::Request& req) {
                        return service.Add(req.get_header_value("Authorization"), req.body);
                    }));
        server.Post(api + "sendAchievements/", Api([this](const httplib::Request& req) {
                        return service.Send(req.get_header_value("Authorization"));
                    }));
        server.Get(kSignInRoute,
                   [this](const httplib::Request& req, httplib::Response& res) {
                       Answer(res, service.OpenSignIn(req.matches[1].str()));
                   });
        Page("/games/achievements", SitePages::Market());
        Page("/terms/android.html", SitePages::Terms("Android"));
        Page("/terms/ios.html", SitePages::Terms("iOS"));
        Page("/privacy_policy/android.html", SitePages::Privacy("Android"));
        Page("/privacy_policy/ios.html", SitePages::Privacy("iOS"));
    }

    void Page(const std::string& path, std::string html) {
        server.Get(path, [html = std::move(html)](const httplib::Request&, httplib::Response& res) {
            Answer(res, Reply::Html(200, html));
        });
    }

    void Settings() {
        const PointsConfig& config = service.Config();
        int threads = config.threads;
        server.new_task_queue = [threads] {
            return new httplib::ThreadPool(static_cast<size_t>(threads));
        };
        server.set_payload_max_length(config.maxBodyBytes);
        // Headers and body leave in separate writes; without this, Nagle's algorithm and the
        // peer's delayed acknowledgement hold every answer back by tens of milliseconds.
        server.set_tcp_nodelay(true);
        server.set_keep_alive_max_count(kKeepAliveRequests);
        server.set_keep_alive_timeout(kKeepAliveSeconds);
        server.set_read_timeout(10, 0);
        server.set_write_timeout(10, 0);
        // Every failure that reaches the client without a body gets a JSON error.
        server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
            if (!res.body.empty())
                return;
            Answer(res, Reply::Error(res.status, ErrorReason(res.status)));
        });
        server.set_exception_handler(
            [](const httplib::Request&, httplib::Response& res, std::exception_ptr failure) {
                Answer(res, FailureReply(failure));
            });
        server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
            platform::Log::Info("PointsServer::Log() - {} {} {}", req.method, LoggedPath(req.path),
                                res.status);
        });
    }
};

PointsServer::PointsServer(PointsService& service, const std::string& certPath,
                           const std::string& keyPath)
    : impl_(std::make_unique<Impl>(service, certPath, keyPath)) {}

PointsServer::~PointsServer() {
    Stop();
}

std::string PointsServer::Start(const std::string& host, int port) {
    if (!impl_->server.is_valid())
        return "cannot load the TLS certificate or key";
    impl_->Settings();
    impl_->Routes();
    if (port == 0) {
        impl_->port = impl_->server.bind_to_any_port(host);
        if (impl_->port <= 0)
            return "cannot bind " + host;
    } else {
        if (!impl_->server.bind_to_port(host, port)) {
            return "cannot bind " + host + ":" + std::to_string(port);
        }
        impl_->port = port;
    }
    impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
    // Stop must not run before the server loop has started, or it would miss it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!impl_->server.is_running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return "";
}

int PointsServer::Port() const {
    return impl_->port;
}

void PointsServer::Stop() {
    if (!impl_->thread.joinable())
        return;
    impl_->server.stop();
    impl_->thread.join();
}

}  // namespace pointsd
