#include "pointsd/PointsServer.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <regex>
#include <vector>

#include "platform/core/Log.h"
#include "pointsd/HeadDeadline.h"
#include "pointsd/ListenSocket.h"
#include "pointsd/MarketService.h"
#include "pointsd/PointsStore.h"
#include "pointsd/RateLimiter.h"
#include "pointsd/WorkerPool.h"

namespace pointsd {
namespace {

constexpr const char* kSignInPrefix = "/market/signin/";
constexpr const char* kSignInLogged = "/market/signin/****";
// A request head (request line and header lines) must fit in this much of a connection's
// memory; a longer one is answered 431 and the connection closed.
constexpr std::size_t kConnectionMemoryBytes = 32 * 1024;
constexpr int kMaxHeaderCount = 64;
// Longest pause while a body is read or an answer written.
constexpr unsigned kIdleSeconds = 10;
// Descriptors kept free for the database, the log and the listening socket.
constexpr rlim_t kSpareFiles = 64;
constexpr const char* kRetryAfterSeconds = "60";
constexpr const char* kStorageRetryAfterSeconds = "1";

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Request paths as logged: the secret part of a sign-in address is left out.
std::string_view LoggedPath(std::string_view path) {
    return path.rfind(kSignInPrefix, 0) == 0 ? std::string_view(kSignInLogged) : path;
}

std::string ClientAddress(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    char text[INET6_ADDRSTRLEN] = "";
    if (!info || !info->client_addr)
        return text;
    const sockaddr* address = info->client_addr;
    if (address->sa_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text,
                  sizeof(text));
    } else {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text,
                  sizeof(text));
    }
    return text;
}

std::string Header(MHD_Connection* connection, const char* name) {
    const char* value = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
    return value ? value : "";
}

// One request as the routes see it: copied out of the connection, so a worker thread can
// serve it while the connection waits.
struct Call {
    // The path's captured groups, [0] the whole path.
    std::vector<std::string> matches;
    std::string authorization;
    std::string body;
    std::string address;
    std::string cookies;
    std::string acceptLanguage;

    MarketRequest Market() const { return {cookies, acceptLanguage, address, body}; }
};

// What is kept of a request between the calls that deliver its body, and its reply once a
// worker has made it.
struct PendingRequest {
    std::string body;
    std::optional<Reply> refusal;
    std::optional<Reply> reply;
    bool answered = false;
};

void LogFromLibrary(void*, const char* format, va_list arguments) {
    char text[512];
    std::vsnprintf(text, sizeof(text), format, arguments);
    std::string line = text;
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    platform::Log::Warning("PointsServer::Library() - {}", line);
}

// Connections need descriptors: raises the soft limit as far as needed and allowed, and returns
// how many connections fit.
int FitConnections(int wanted) {
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    rlim_t needed = static_cast<rlim_t>(wanted) + kSpareFiles;
    if (files.rlim_cur < needed) {
        files.rlim_cur = std::min(needed, files.rlim_max);
        setrlimit(RLIMIT_NOFILE, &files);
        getrlimit(RLIMIT_NOFILE, &files);
    }
    if (files.rlim_cur >= needed)
        return wanted;
    int fits = files.rlim_cur > kSpareFiles ? static_cast<int>(files.rlim_cur - kSpareFiles) : 1;
    platform::Log::Warning(
        "PointsServer::Start() - {} open files allowed: max_connections lowered from {} to {}",
        files.rlim_cur, wanted, fits);
    return fits;
}

// The serving threads: as set, else one per processor this process may run on. More threads
// than processors only queue behind each other and stretch the slowest answers.
int ServingThreads(int configured) {
    if (configured > 0)
        return configured;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0)
        return 1;
    return std::max(1, CPU_COUNT(&allowed));
}

// The daemon's thread pool option: a pool of one is no pool (the daemon's own thread serves).
unsigned ThreadPoolSize(int threads) {
    return threads > 1 ? static_cast<unsigned>(threads) : 0;
}

}  // namespace

struct PointsServer::Impl {
    using Handler = std::function<Reply(const Call&)>;
    struct Route {
        std::string method;
        std::regex path;
        Handler handler;
        // Served by a worker, not on the serving thread: it waits (a password hash, or a
        // database across the network).
        bool waits;
    };

    PointsService& service;
    std::string certPath;
    std::string keyPath;
    std::string certPem;
    std::string keyPem;
    ListenSocket listener;
    MHD_Daemon* daemon = nullptr;
    std::vector<Route> routes;
    std::optional<HeadDeadline> deadline;
    std::optional<WorkerPool> workers;
    RateLimiter idLimiter;
    RateLimiter ottLimiter;
    MarketService market;

    Impl(PointsService& s, std::string cert, std::string key)
        : service(s),
          certPath(std::move(cert)),
          keyPath(std::move(key)),
          idLimiter(s.Config().getIdLimit),
          ottLimiter(s.Config().getOttLimit),
          market(s.Config(), s.Store(), [&s] { return s.Now(); }) {}

    const PointsConfig& Config() const { return service.Config(); }

    enum class Storage { Reads, Writes };

    // An API route: checks the game slug of the path, then the caller's rate when limited.
    // It waits when the store's reads (or writes) do.
    void Api(const std::string& method, const std::string& name, Storage storage, Handler handler,
             RateLimiter* limiter = nullptr) {
        const PointsStore& store = service.Store();
        Add(
            method, "/client-api/([^/]+)/" + name + "/",
            [this, handler, limiter](const Call& call) {
                if (call.matches[1] != Config().gameSlug)
                    return Reply::Error(404, "unknown game");
                if (limiter && !limiter->Allow(call.address))
                    return Reply::Error(429, "too many requests, try again later");
                return handler(call);
            },
            storage == Storage::Reads ? store.ReadsWait() : store.WritesWait());
    }

    // The market's pages may hash a password, so they always go to a worker; the client
    // API's reads take tens of microseconds on a local database and stay on the serving
    // thread, which saves two thread switches per request.
    void Add(const std::string& method, const std::string& path, Handler handler,
             bool waits = true) {
        routes.push_back({method, std::regex(path), std::move(handler), waits});
    }

    // A market page: the request as the market reads it.
    void Market(const std::string& method, const std::string& path,
                std::function<Reply(const MarketRequest&)> page) {
        Add(method, path,
            [page = std::move(page)](const Call& call) { return page(call.Market()); });
    }

    void Routes() {
        Api(
            "POST", "getId", Storage::Writes, [this](const Call&) { return service.IssueKey(); },
            &idLimiter);
        Api("GET", "getAccountInfo", Storage::Reads,
            [this](const Call& call) { return service.AccountInfo(call.authorization); });
        Api(
            "POST", "getOtt", Storage::Writes,
            [this](const Call& call) { return service.SignInAddress(call.authorization); },
            &ottLimiter);
        Api("GET", "getAchievements", Storage::Reads,
            [this](const Call& call) { return service.History(call.authorization); });
        Api("POST", "addAchievement", Storage::Writes,
            [this](const Call& call) { return service.Add(call.authorization, call.body); });
        Api("POST", "sendAchievements", Storage::Writes,
            [this](const Call& call) { return service.Send(call.authorization); });
        MarketRoutes();
    }

    void MarketRoutes() {
        Add("GET", "/market/signin/([0-9a-f]+)", [this](const Call& call) {
            return market.SignInAddress(call.Market(), call.matches[1]);
        });
        Add("POST", "/market/signin/([0-9a-f]+)", [this](const Call& call) {
            return market.ConfirmSignIn(call.Market(), call.matches[1]);
        });
        Market("GET", "/games/achievements", [this](auto& r) { return market.Achievements(r); });
        Market("POST", "/market/register", [this](auto& r) { return market.Register(r); });
        Market("POST", "/market/login", [this](auto& r) { return market.Login(r); });
        Market("POST", "/market/logout", [this](auto& r) { return market.Logout(r); });
        Market("POST", "/market/unlink", [this](auto& r) { return market.Unlink(r); });
        Add("GET", "/market/style.css", [](const Call&) { return MarketService::Stylesheet(); });
        for (auto [path, platformName] : {std::pair{"android", "Android"}, {"ios", "iOS"}}) {
            std::string name = platformName;
            Market("GET", std::string("/terms/") + path + ".html",
                   [this, name](auto& r) { return market.Terms(r, name); });
            Market("GET", std::string("/privacy_policy/") + path + ".html",
                   [this, name](auto& r) { return market.Privacy(r, name); });
        }
    }

    // The route that serves the request, with the request copied out of the connection.
    const Route* Match(MHD_Connection* connection, const std::string& method,
                       const std::string& path, std::string body, Call& call) const {
        for (const Route& route : routes) {
            std::smatch matches;
            if (route.method != method || !std::regex_match(path, matches, route.path))
                continue;
            call.matches.assign(matches.begin(), matches.end());
            call.authorization = Header(connection, "Authorization");
            call.body = std::move(body);
            call.address = ClientAddress(connection);
            call.cookies = Header(connection, "Cookie");
            call.acceptLanguage = Header(connection, "Accept-Language");
            return &route;
        }
        return nullptr;
    }

    static Reply Serve(const Route& route, const Call& call) {
        try {
            return route.handler(call);
        } catch (const StorageUnavailable& outage) {
            // An unreachable database is a passing outage: the client may try again.
            platform::Log::Warning("PointsServer::Serve() - {}", outage.what());
            return Reply::Error(503, "storage unavailable");
        } catch (const std::exception&) {
            return Reply::Error(500, "internal error");
        }
    }

    // Serves a complete request, or hands it to a worker and parks its connection until the
    // reply is made, so this serving thread goes on with its other connections meanwhile.
    MHD_Result Dispatch(MHD_Connection* connection, const char* method, const char* path,
                        PendingRequest& request) {
        Call call;
        const Route* route = Match(connection, method, path, std::move(request.body), call);
        if (!route)
            return Answer(connection, method, path, Reply::Error(404, "not found"));
        if (!route->waits) {
            request.answered = true;
            return Answer(connection, method, path, Serve(*route, call));
        }
        MHD_suspend_connection(connection);
        bool posted = workers->Post([connection, route, &request, call = std::move(call)] {
            request.reply = Serve(*route, call);
            MHD_resume_connection(connection);
        });
        if (!posted) {
            // The server is stopping: answered at once.
            request.reply = Reply::Error(503, "server stopping");
            MHD_resume_connection(connection);
        }
        return MHD_YES;
    }

    // Checks what the head alone decides: the number of headers and a declared body length.
    std::optional<Reply> CheckHead(MHD_Connection* connection) const {
        if (MHD_get_connection_values(connection, MHD_HEADER_KIND, nullptr, nullptr) >
            kMaxHeaderCount) {
            return Reply::Error(431, "too many header fields");
        }
        std::string length = Header(connection, "Content-Length");
        std::uint64_t declared = 0;
        auto read = std::from_chars(length.data(), length.data() + length.size(), declared);
        if (!length.empty() && (read.ec != std::errc() || declared > Config().maxBodyBytes))
            return Reply::Error(413, "request body too large");
        return std::nullopt;
    }

    // Collects a body piece, refusing the request once the body passes the limit. The rest of
    // an oversized body is read and dropped, so memory stays bounded also for chunked bodies.
    void TakeBody(PendingRequest& request, const char* data, std::size_t size) const {
        if (request.refusal)
            return;
        if (request.body.size() + size > Config().maxBodyBytes) {
            request.refusal = Reply::Error(413, "request body too large");
            std::string().swap(request.body);
            return;
        }
        request.body.append(data, size);
    }

    static MHD_Result Send(MHD_Connection* connection, const Reply& reply) {
        MHD_Response* response = MHD_create_response_from_buffer(
            reply.body.size(), const_cast<char*>(reply.body.data()), MHD_RESPMEM_MUST_COPY);
        if (!response)
            return MHD_NO;
        MHD_add_response_header(response, "Content-Type", reply.contentType.c_str());
        for (const auto& [name, value] : reply.headers)
            MHD_add_response_header(response, name.c_str(), value.c_str());
        if (reply.status == 401)
            MHD_add_response_header(response, "WWW-Authenticate", "Token");
        if (reply.status == 429)
            MHD_add_response_header(response, "Retry-After", kRetryAfterSeconds);
        if (reply.status == 503)
            MHD_add_response_header(response, "Retry-After", kStorageRetryAfterSeconds);
        MHD_Result queued =
            MHD_queue_response(connection, static_cast<unsigned>(reply.status), response);
        MHD_destroy_response(response);
        return queued;
    }

    MHD_Result OnRequest(MHD_Connection* connection, const char* path, const char* method,
                         const char* upload, std::size_t* uploadSize, void** context) {
        auto* request = static_cast<PendingRequest*>(*context);
        if (!request) {
            deadline->HeadReceived(connection);
            request = new PendingRequest;
            *context = request;
            // Refused on its head alone: answered at once, and the body is never read.
            request->refusal = CheckHead(connection);
            request->answered = request->refusal.has_value();
            return request->answered ? Answer(connection, method, path, *request->refusal)
                                     : MHD_YES;
        }
        if (*uploadSize != 0) {
            TakeBody(*request, upload, *uploadSize);
            *uploadSize = 0;
            return MHD_YES;
        }
        if (request->answered)
            return MHD_YES;
        if (request->refusal || request->reply) {
            request->answered = true;
            return Answer(connection, method, path,
                          request->refusal ? *request->refusal : *request->reply);
        }
        return Dispatch(connection, method, path, *request);
    }

    static MHD_Result Answer(MHD_Connection* connection, const char* method, const char* path,
                             const Reply& reply) {
        platform::Log::Info("PointsServer::Log() - {} {} {}", method, LoggedPath(path),
                            reply.status);
        return Send(connection, reply);
    }

    void OnCompleted(MHD_Connection* connection, void** context) {
        delete static_cast<PendingRequest*>(*context);
        *context = nullptr;
        deadline->Restart(connection);
    }

    void OnConnection(MHD_Connection* connection, MHD_ConnectionNotificationCode code) {
        if (code == MHD_CONNECTION_NOTIFY_CLOSED) {
            deadline->Forget(connection);
            return;
        }
        const MHD_ConnectionInfo* info =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        if (info)
            deadline->Watch(connection, info->connect_fd);
    }

    std::string StartDaemon() {
        const PointsConfig& config = Config();
        unsigned flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_TLS | MHD_USE_ITC |
                         MHD_ALLOW_SUSPEND_RESUME | MHD_USE_ERROR_LOG |
                         (listener.IsIpv6() ? MHD_USE_IPv6 : 0);
        auto onRequest = [](void* self, MHD_Connection* c, const char* path, const char* method,
                            const char*, const char* upload, std::size_t* size, void** context) {
            return static_cast<Impl*>(self)->OnRequest(c, path, method, upload, size, context);
        };
        auto onCompleted = [](void* self, MHD_Connection* c, void** context,
                              MHD_RequestTerminationCode) {
            static_cast<Impl*>(self)->OnCompleted(c, context);
        };
        auto onConnection = [](void* self, MHD_Connection* c, void**,
                               MHD_ConnectionNotificationCode code) {
            static_cast<Impl*>(self)->OnConnection(c, code);
        };
        daemon = MHD_start_daemon(
            flags, 0, nullptr, nullptr, +onRequest, this, MHD_OPTION_EXTERNAL_LOGGER,
            &LogFromLibrary, nullptr, MHD_OPTION_LISTEN_SOCKET, listener.Fd(),
            MHD_OPTION_HTTPS_MEM_CERT, certPem.c_str(), MHD_OPTION_HTTPS_MEM_KEY, keyPem.c_str(),
            MHD_OPTION_THREAD_POOL_SIZE, ThreadPoolSize(ServingThreads(config.threads)),
            MHD_OPTION_CONNECTION_LIMIT,
            static_cast<unsigned>(FitConnections(config.maxConnections)),
            MHD_OPTION_PER_IP_CONNECTION_LIMIT,
            static_cast<unsigned>(config.maxConnectionsPerAddress), MHD_OPTION_CONNECTION_TIMEOUT,
            kIdleSeconds, MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemoryBytes,
            MHD_OPTION_NOTIFY_COMPLETED, +onCompleted, this, MHD_OPTION_NOTIFY_CONNECTION,
            +onConnection, this, MHD_OPTION_END);
        return daemon ? "" : "cannot start serving (see the log above)";
    }
};

PointsServer::PointsServer(PointsService& service, const std::string& certPath,
                           const std::string& keyPath)
    : impl_(std::make_unique<Impl>(service, certPath, keyPath)) {}

PointsServer::~PointsServer() {
    Stop();
}

std::string PointsServer::Start(const std::string& host, int port) {
    impl_->certPem = ReadFile(impl_->certPath);
    impl_->keyPem = ReadFile(impl_->keyPath);
    if (impl_->certPem.empty() || impl_->keyPem.empty())
        return "cannot load the TLS certificate or key";
    if (auto error = impl_->listener.Open(host, port); !error.empty())
        return error;
    impl_->Routes();
    impl_->deadline.emplace(impl_->Config().requestHeadSeconds);
    impl_->workers.emplace(impl_->Config().databaseConnections);
    if (auto error = impl_->StartDaemon(); !error.empty()) {
        impl_->listener.Close();
        return error;
    }
    return "";
}

int PointsServer::Port() const {
    return impl_->listener.Port();
}

void PointsServer::Stop() {
    if (!impl_->daemon)
        return;
    // Quiescing first hands the listening socket back, so it is closed here, once.
    MHD_quiesce_daemon(impl_->daemon);
    // The requests in hand are served and their connections resumed before the daemon goes.
    impl_->workers->Close();
    MHD_stop_daemon(impl_->daemon);
    impl_->daemon = nullptr;
    impl_->listener.Close();
    impl_->deadline.reset();
    impl_->workers.reset();
}

}  // namespace pointsd
