// Attacks a running pointsd the way slow and idle clients do, and times normal requests while
// each attack runs. The server is the real program, started in a temporary data folder.
//
//   pointsd_attack [--pointsd PATH] [--seconds 20] [--slow 64] [--idle 70] [--trickle 5]
//
// Phases (one benchmark each): normal requests alone; with --slow TLS clients that send one
// header byte every --trickle seconds; with --idle TCP connections that never start TLS; one
// connection sending 400 MB of header lines; one 64 MB chunked addAchievement. The attackers
// connect from 127.0.0.2 (another address than the normal clients) and reconnect whenever the
// server drops them. A normal request is a new TLS connection asking for getAccountInfo; one
// that fails or takes over 15 s counts as 15 s. Counters: p50_ms, p99_ms, max_ms, failed;
// rss_mb is the server's resident memory after the phase.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>
#include <vector>

#ifndef POINTSD_PATH
#define POINTSD_PATH "pointsd"
#endif

namespace {

using Clock = std::chrono::steady_clock;
// Failures are stored as exactly this value and later counted by comparing with ==, so both places
// must use this constant.
constexpr double kFailedMs = 15000.0;
constexpr const char* kAttackerAddress = "127.0.0.2";

struct AttackSettings {
    std::string pointsd = POINTSD_PATH;
    double seconds = 20.0;
    int slow = 64;
    int idle = 70;
    double trickleSeconds = 5.0;
};

// Filled by ParseOwnOptions before any benchmark runs and only read after that, which is why the
// client threads use it without a lock.
AttackSettings& Settings() {
    static AttackSettings settings;
    return settings;
}

// The real server in a temporary folder; the normal clients' key is minted at start.
class ServerProcess {
public:
    // Forks the server with its standard output on a pipe and reads that pipe until a line reveals
    // the port. If the pipe cannot be made or no such line comes, port_ stays 0, which RunPhase
    // takes as a failed start.
    ServerProcess() {
        dir_ = std::filesystem::temp_directory_path() /
               ("pointsd-attack-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        // Generous key minting: the normal clients are not what this measures.
        std::ofstream(dir_ / "pointsd.json") << R"({"get_id_burst": 1000})";
        int out[2];
        if (pipe(out) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDERR_FILENO);
            close(out[0]);
            close(out[1]);
            std::string data = dir_.string();
            // Port 0 asks the system for a free port, so the real number is known only from what
            // the server prints.
            execl(Settings().pointsd.c_str(), Settings().pointsd.c_str(), "--port", "0",
                  "--data-dir", data.c_str(), static_cast<char*>(nullptr));
            // Reached only if execl failed. _exit skips the exit handlers and stdio buffers copied
            // from the parent, and the closing pipe gives the parent an end of file.
            _exit(127);
        }
        // The parent must give up its own write end, or fgets would wait forever when the child
        // exits without printing a port.
        close(out[1]);
        FILE* output = fdopen(out[0], "r");
        char line[1024];
        std::smatch match;
        while (fgets(line, sizeof(line), output)) {
            std::string text = line;
            // A line containing ":8443/client-api", for example, yields port 8443.
            if (std::regex_search(text, match, std::regex(":(\\d+)/client-api"))) {
                port_ = std::stoi(match[1]);
                break;
            }
        }
        // This closes the read end too, so later server output has no reader. Ignored signals stay
        // ignored across exec, so the SIG_IGN set in main makes such a write fail with an error
        // instead of killing the server, unless it sets its own handling.
        fclose(output);
        cert_ = (dir_ / "cert.pem").string();
    }
    ~ServerProcess() {
        if (pid_ > 0) {
            // The server is asked to stop and then waited for, so it has exited before its data
            // folder is removed.
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    int Port() const { return port_; }
    const std::string& Cert() const { return cert_; }
    // The kernel gives VmRSS in kB, so "VmRSS: 51200 kB" becomes 50.0. The result is 0 when the
    // process or the line is not there.
    double RssMb() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("VmRSS:", 0) == 0)
                return std::stod(line.substr(6)) / 1024.0;
        }
        return 0.0;
    }

private:
    std::filesystem::path dir_;
    std::string cert_;
    pid_t pid_ = -1;
    int port_ = 0;
};

// The first call starts the server, and it runs until the program's statics are destroyed. All
// phases share it, so rss_mb can include memory left over from earlier phases.
ServerProcess& Server() {
    static ServerProcess server;
    return server;
}

// Each call builds a new client, so its first request pays for a TCP connection and a TLS
// handshake. The server's own certificate file is the trust root, because no public authority
// signed it.
std::unique_ptr<httplib::SSLClient> NewClient() {
    auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", Server().Port());
    client->set_ca_cert_path(Server().Cert().c_str());
    client->enable_server_certificate_verification(true);
    client->set_tcp_nodelay(true);  // as the game's client does
    client->set_connection_timeout(15, 0);
    client->set_read_timeout(15, 0);
    client->set_write_timeout(15, 0);
    return client;
}

// Returns an empty string when the request fails or is refused. The key it returns belongs in an
// "Authorization: Token" header.
std::string MintKey() {
    auto answer = NewClient()->Post("/client-api/pinball/getId/", "", "application/json");
    if (!answer || answer->status != 200)
        return "";
    return nlohmann::json::parse(answer->body).at("client_api_key").get<std::string>();
}

// Returns a connected socket that the caller must close, or -1 with nothing left open. Binding
// before connecting fixes the source address; the source port stays 0, so the system picks one.
int ConnectFromAttacker() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, kAttackerAddress, &from.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(Server().Port()));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    // On Linux the send timeout also limits connect. Without these limits a thread could stay
    // blocked long after stop is set and hold up the join in ~Attack.
    timeval timeout{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof(from)) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// A connection the server has dropped reads as end of file at once.
bool DroppedByServer(int fd) {
    char byte;
    // MSG_DONTWAIT keeps the check from blocking: with nothing to read it gives -1, which counts
    // as still connected. MSG_PEEK leaves a waiting byte in place for the TLS layer.
    return recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK) == 0;
}

void SleepUnlessStopped(const std::atomic<bool>& stop, double seconds) {
    auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(seconds));
    // Sleeping in 20 ms slices lets a thread notice stop quickly even in the middle of a 5 s
    // trickle pause.
    while (!stop && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// Completes the TLS handshake, then sends a request head one byte at a time.
void SlowHeaderClient(const std::atomic<bool>& stop, std::atomic<int>& connected,
                      SSL_CTX* context) {
    const std::string head = "GET /client-api/pinball/getAccountInfo/ HTTP/1.1\r\nHost: x\r\n";
    while (!stop) {
        int fd = ConnectFromAttacker();
        if (fd < 0) {
            SleepUnlessStopped(stop, 0.2);
            continue;
        }
        SSL* ssl = SSL_new(context);
        SSL_set_fd(ssl, fd);
        if (SSL_connect(ssl) == 1) {
            ++connected;
            // The index wraps to the start of head, which holds no blank line, so the header
            // section is never finished however long this runs.
            for (std::size_t i = 0; !stop; i = (i + 1) % head.size()) {
                if (SSL_write(ssl, &head[i], 1) != 1)
                    break;
                SleepUnlessStopped(stop, Settings().trickleSeconds);
                if (DroppedByServer(fd))
                    break;
            }
        }
        // SSL_set_fd does not hand over the socket, so SSL_free leaves it open and it is closed
        // separately.
        SSL_free(ssl);
        close(fd);
    }
}

// Opens a TCP connection and sends nothing.
void IdleClient(const std::atomic<bool>& stop, std::atomic<int>& connected) {
    while (!stop) {
        int fd = ConnectFromAttacker();
        if (fd >= 0)
            ++connected;
        while (fd >= 0 && !stop && !DroppedByServer(fd))
            SleepUnlessStopped(stop, 0.1);
        if (fd >= 0)
            close(fd);
        else
            SleepUnlessStopped(stop, 0.2);
    }
}

// Owns the load threads for one phase. The Add methods start threads at once, and destruction sets
// stop_, joins them and only then frees the TLS context, which they use until they end. Threads
// hold a pointer to this object, so it must stay where it was built.
class Attack {
public:
    // A client context does not verify the server by default, so the handshake works here without
    // loading the certificate.
    Attack() : context_(SSL_CTX_new(TLS_client_method())) {}
    ~Attack() {
        stop_ = true;
        for (std::thread& t : threads_)
            t.join();
        SSL_CTX_free(context_);
    }
    void AddSlowHeaders(int count) {
        for (int i = 0; i < count; ++i)
            threads_.emplace_back([this] { SlowHeaderClient(stop_, connected_, context_); });
    }
    void AddIdle(int count) {
        for (int i = 0; i < count; ++i)
            threads_.emplace_back([this] { IdleClient(stop_, connected_); });
    }
    // Waits until every attacker has connected once (at most 10 s).
    void AwaitConnected() {
        auto end = Clock::now() + std::chrono::seconds(10);
        // With no threads, as in BM_NormalAlone, the condition is false at once and there is no
        // wait.
        while (connected_ < static_cast<int>(threads_.size()) && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

private:
    std::atomic<bool> stop_{false};
    // Counts connections made, reconnects included, and does not go down when one is dropped.
    std::atomic<int> connected_{0};
    SSL_CTX* context_;
    std::vector<std::thread> threads_;
};

double Percentile(const std::vector<double>& sorted, double fraction) {
    if (sorted.empty())
        return 0.0;
    // The input must be sorted in ascending order. The rank is cut to a whole index: for 200
    // values and 0.99, 0.99 * 199 = 197.01 picks index 197.
    return sorted[static_cast<size_t>(fraction * static_cast<double>(sorted.size() - 1))];
}

// Four normal clients, each opening a new connection per request, for the phase's seconds.
void TimeNormalRequests(benchmark::State& state, const std::string& key) {
    // Sized before the threads start, so the references they hold stay valid. Each thread appends
    // to its own vector, so no lock is needed.
    std::vector<std::vector<double>> perClient(4);
    std::vector<std::thread> clients;
    auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(Settings().seconds));
    for (auto& latencies : perClient) {
        clients.emplace_back([&latencies, &key, end] {
            httplib::Headers auth{{"Authorization", "Token " + key}};
            while (Clock::now() < end) {
                auto start = Clock::now();
                auto answer = NewClient()->Get("/client-api/pinball/getAccountInfo/", auth);
                double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                // A failure enters as 15 s however fast it came, so quickly refused connections
                // cannot make the percentiles look better.
                latencies.push_back(answer && answer->status == 200 ? ms : kFailedMs);
                // The pause lies outside the measured time but limits the rate: at 10 ms per
                // request a client makes about 333 requests in 20 s.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
    }
    for (std::thread& t : clients)
        t.join();
    std::vector<double> all;
    for (auto& latencies : perClient)
        all.insert(all.end(), latencies.begin(), latencies.end());
    std::sort(all.begin(), all.end());
    state.counters["requests"] = static_cast<double>(all.size());
    state.counters["failed"] = static_cast<double>(std::count(all.begin(), all.end(), kFailedMs));
    state.counters["p50_ms"] = Percentile(all, 0.50);
    state.counters["p99_ms"] = Percentile(all, 0.99);
    state.counters["max_ms"] = all.empty() ? 0.0 : all.back();
    // Read while RunPhase's Attack still exists, so the memory of the connections it holds open is
    // included.
    state.counters["rss_mb"] = Server().RssMb();
}

template <typename Setup>
void RunPhase(benchmark::State& state, Setup setup) {
    if (Server().Port() == 0) {
        state.SkipWithError("pointsd did not start");
        return;
    }
    // Minted before the load starts, so getting the key does not compete with it.
    std::string key = MintKey();
    for (auto _ : state) {
        auto start = Clock::now();
        {
            // The block ends the Attack, joining its threads, before the iteration time is taken.
            // That time therefore covers connecting, the timed seconds and the teardown; the
            // request latencies are in the counters.
            Attack attack;
            setup(attack);
            attack.AwaitConnected();
            TimeNormalRequests(state, key);
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

void BM_NormalAlone(benchmark::State& state) {
    RunPhase(state, [](Attack&) {});
}

void BM_SlowHeaders(benchmark::State& state) {
    RunPhase(state, [](Attack& attack) { attack.AddSlowHeaders(Settings().slow); });
}

void BM_IdleConnections(benchmark::State& state) {
    RunPhase(state, [](Attack& attack) { attack.AddIdle(Settings().idle); });
}

// Sends `total` bytes after `head` through one TLS connection and reads the status line.
// Returns the status, or 0 when the server closed the connection first.
int SendLarge(const std::string& head, const std::string& piece, std::size_t total,
              const std::string& tail) {
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    int fd = ConnectFromAttacker();
    // Replaces the 2 s limits from ConnectFromAttacker, giving the server longer to take the data
    // and answer.
    timeval timeout{15, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    SSL* ssl = SSL_new(context);
    SSL_set_fd(ssl, fd);
    int status = 0;
    bool sent = SSL_connect(ssl) == 1 && SSL_write(ssl, head.data(), int(head.size())) > 0;
    // Whole pieces are sent until total is reached, so the last one may go past it. The first
    // failed write ends the loop and also skips the tail.
    for (std::size_t done = 0; sent && done < total; done += piece.size())
        sent = SSL_write(ssl, piece.data(), static_cast<int>(piece.size())) > 0;
    if (sent)
        SSL_write(ssl, tail.data(), static_cast<int>(tail.size()));
    char answer[64] = {};
    // Tried even when sending broke off, since a server may answer before it has taken the whole
    // request. "HTTP/1.1 431" gives 431; anything that does not match leaves 0.
    if (SSL_read(ssl, answer, sizeof(answer) - 1) > 0)
        std::sscanf(answer, "HTTP/1.%*d %d", &status);
    SSL_free(ssl);
    close(fd);
    SSL_CTX_free(context);
    return status;
}

void BM_LargeHeaders(benchmark::State& state) {
    for (auto _ : state) {
        auto start = Clock::now();
        // The line is 7 + 1015 + 2 = 1024 bytes, so 400 MB takes 409600 of them.
        std::string line = "X-Pad: " + std::string(1015, 'a') + "\r\n";
        state.counters["status"] = SendLarge("GET /games/achievements HTTP/1.1\r\nHost: x\r\n",
                                             line, std::size_t{400} << 20, "\r\n");
        // Gives the server time to finish with the closed connection before its memory is read.
        // The second counts in the reported time.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        state.counters["rss_mb"] = Server().RssMb();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

void BM_ChunkedBody(benchmark::State& state) {
    std::string key = MintKey();
    for (auto _ : state) {
        auto start = Clock::now();
        const std::string body = R"({"achievement_master_id":1000})";
        // 65536 - 4 = 65532 is fffc in hexadecimal, the size written in front of the chunk; change
        // both together. With its framing a chunk is 65540 bytes, so 64 MB takes 1024 chunks.
        // Spaces before a JSON value are allowed, so the padded body is still valid JSON.
        std::string pad(65536 - 4, ' ');
        std::string chunk = "fffc\r\n" + pad + "\r\n";
        std::string head =
            "POST /client-api/pinball/addAchievement/ HTTP/1.1\r\nHost: x\r\n"
            "Authorization: Token " +
            key + "\r\nTransfer-Encoding: chunked\r\n\r\n";
        char size[16];
        // Chunk sizes are hexadecimal: the 30 bytes of body are announced as "1e".
        std::snprintf(size, sizeof(size), "%zx\r\n", body.size());
        state.counters["status"] =
            SendLarge(head, chunk, std::size_t{64} << 20, size + body + "\r\n0\r\n\r\n");
        std::this_thread::sleep_for(std::chrono::seconds(1));
        state.counters["rss_mb"] = Server().RssMb();
        httplib::Headers auth{{"Authorization", "Token " + key}};
        auto history = NewClient()->Get("/client-api/pinball/getAchievements/", auth);
        // The key is new, so an empty history gives 0, meaning that the large request was not
        // credited. -1 means that the history could not be read.
        state.counters["credited"] =
            history && history->status == 200
                ? static_cast<double>(nlohmann::json::parse(history->body).size())
                : -1.0;
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

// One iteration is enough because a phase lasts for the configured seconds. Benchmarks run in the
// order registered here, so the baseline meets the server before any load has.
BENCHMARK(BM_NormalAlone)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_SlowHeaders)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleConnections)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_LargeHeaders)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ChunkedBody)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Takes this program's own options out of argv, leaving Google Benchmark's.
void ParseOwnOptions(int& argc, char** argv) {
    AttackSettings& settings = Settings();
    // Kept arguments move down over the removed ones, and kept never passes i, so no unread
    // argument is overwritten. With "--slow 8 --benchmark_filter=Idle" argc drops from 4 to 2. An
    // option without its value stays in argv and is reported as unrecognized later.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--pointsd" && hasValue) {
            settings.pointsd = argv[++i];
        } else if (arg == "--seconds" && hasValue) {
            settings.seconds = std::stod(argv[++i]);
        } else if (arg == "--slow" && hasValue) {
            settings.slow = std::stoi(argv[++i]);
        } else if (arg == "--idle" && hasValue) {
            settings.idle = std::stoi(argv[++i]);
        } else if (arg == "--trickle" && hasValue) {
            settings.trickleSeconds = std::stod(argv[++i]);
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
}

}  // namespace

int main(int argc, char** argv) {
    // Writing to a connection the server has dropped would otherwise end the whole program; now
    // the write fails and the client thread reconnects.
    signal(SIGPIPE, SIG_IGN);
    // Must come before the check for unrecognized arguments, which would reject these options, and
    // before the first Server() call, which uses the program path.
    ParseOwnOptions(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
