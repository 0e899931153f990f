// Load generator for the reference reward-points server: concurrent clients, each on its own
// kept-alive TLS connection, alternate addAchievement and getAchievements. Reports requests per
// second, latency percentiles (and the median of each kind: credit_p50_ms, history_p50_ms), the
// processor time per request of the servers (server_cpu_us, all their threads; a PostgreSQL
// server's own time not included) and of the clients (client_cpu_us, which share the
// machine), and for a throwaway PostgreSQL cluster its processor time per request
// (database_cpu_us, all its processes). Bounded in requests per client and in wall time.
//
//   pointsd_load [--clients 50] [--requests 400] [--seconds 60] [--rate 0]
//                [--backend sqlite|postgresql] [--instances 1] [--database CONNINFO]
//                [--connections 16] [--threads 0]
//                [--server-cpus 0,1[:2,3...]] [--database-cpus 4,5,6,7]
//
// --rate paces the clients to that many requests per second in total (0: as fast as they can);
// a paced request's latency counts from when it was due, so a server that falls behind shows it.
// --instances runs that many servers in this process on one database, the clients spread over
// them. --backend postgresql starts a throwaway cluster unless --database names one;
// --connections sizes each server's pool of PostgreSQL connections; --threads each server's
// serving threads (0: one per processor it may run on).
// --server-cpus pins the servers to those CPUs (one list per instance, separated by ':', reused
// in turn) and the clients to the others; --database-cpus pins the throwaway PostgreSQL cluster
// to those CPUs, which the clients leave free too.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <latch>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "pointsd/OpenStore.h"
#include "pointsd/PointsServer.h"
#include "pointsd/TlsCredentials.h"

namespace {

using Clock = std::chrono::steady_clock;

struct LoadSettings {
    int clients = 50;
    int requestsPerClient = 400;
    double seconds = 60.0;
    double rate = 0.0;
    std::string backend = "sqlite";
    int instances = 1;
    std::string database;
    int connections = pointsd::PointsConfig{}.databaseConnections;
    int threads = pointsd::PointsConfig{}.threads;
    std::vector<std::vector<int>> serverCpus;
    std::vector<int> databaseCpus;
};

LoadSettings& Settings() {
    static LoadSettings settings;
    return settings;
}

std::vector<std::vector<int>> ParseCpus(const std::string& lists) {
    std::vector<std::vector<int>> cpus;
    std::stringstream in(lists);
    for (std::string list; std::getline(in, list, ':');) {
        std::stringstream items(list);
        cpus.emplace_back();
        for (std::string item; std::getline(items, item, ',');)
            cpus.back().push_back(std::stoi(item));
    }
    return cpus;
}

void PinCurrentThread(const std::vector<int>& cpus, bool exclude) {
    cpu_set_t set;
    CPU_ZERO(&set);
    int total = static_cast<int>(std::thread::hardware_concurrency());
    for (int cpu = 0; cpu < total; ++cpu) {
        bool listed = std::find(cpus.begin(), cpus.end(), cpu) != cpus.end();
        if (listed != exclude)
            CPU_SET(cpu, &set);
    }
    pthread_setaffinity_np(pthread_self(), sizeof(set), &set);
}

// The database the servers share: a SQLite file in the bench folder, the PostgreSQL database
// given, or a throwaway cluster (each commit on the disk before it is answered, as with SQLite).
class BenchDatabase {
public:
    BenchDatabase(const LoadSettings& settings, const std::filesystem::path& dir)
        : state_((dir / "postgres.state").string()) {
        if (settings.backend == "sqlite") {
            sqlitePath_ = (dir / "points.sqlite").string();
        } else if (!settings.database.empty()) {
            conninfo_ = settings.database;
        } else {
            // The cluster's processes keep the CPUs of the thread that starts them.
            if (!settings.databaseCpus.empty())
                PinCurrentThread(settings.databaseCpus, false);
            Cluster("start", "");
            PinCurrentThread({}, true);
            std::ifstream in(state_);
            std::getline(in, conninfo_);
            if (conninfo_.rfind("unavailable", 0) == 0)
                error_ = conninfo_;
            started_ = true;
        }
    }
    ~BenchDatabase() {
        if (started_)
            Cluster("stop", "");
    }
    const std::string& Error() const { return error_; }
    const std::string& Conninfo() const { return conninfo_; }
    const std::string& SqlitePath() const { return sqlitePath_; }
    // Processor time used so far by the throwaway cluster's processes (the server and its
    // backends, those that ended included); 0 without one.
    double CpuSeconds() const {
        if (!started_)
            return 0.0;
        std::ifstream in(state_);
        std::string conninfo, dir;
        std::getline(in, conninfo);
        std::getline(in, dir);
        std::ifstream pidFile(dir + "/data/postmaster.pid");
        int postmaster = 0;
        pidFile >> postmaster;
        double ticks = 0.0;
        for (const auto& process : std::filesystem::directory_iterator("/proc")) {
            std::ifstream stat(process.path() / "stat");
            std::string line;
            if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
                continue;
            // After the name: state, parent, ... utime (12th), stime, cutime, cstime.
            std::istringstream fields(line.substr(line.rfind(')') + 2));
            std::vector<std::string> field(std::istream_iterator<std::string>(fields), {});
            int pid = std::atoi(process.path().filename().c_str());
            if (field.size() < 15 || (pid != postmaster && std::stoi(field[1]) != postmaster))
                continue;
            for (int i = 11; i < 15; ++i)
                ticks += std::stod(field[static_cast<size_t>(i)]);
        }
        return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
    }

private:
    void Cluster(const char* command, const char* options) {
        std::string line =
            std::string(POINTSD_POSTGRES_SCRIPT) + " " + command + " '" + state_ + "' " + options;
        if (std::system(line.c_str()) != 0)
            error_ = "cannot run " + line;
    }

    std::string state_;
    std::string sqlitePath_;
    std::string conninfo_;
    std::string error_;
    bool started_ = false;
};

// A temporary data folder with a self-signed certificate and the database, and the servers on
// it, whose achievements have no practical limit, so every addAchievement writes a row.
class BenchServers {
public:
    explicit BenchServers(const LoadSettings& settings)
        : dir_(std::filesystem::temp_directory_path() /
               ("pointsd-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir_);
        cert_ = (dir_ / "cert.pem").string();
        pointsd::TlsCredentials::Generate(cert_, (dir_ / "key.pem").string());
        database_ = std::make_unique<BenchDatabase>(settings, dir_);
        error_ = database_->Error();
        pointsd::PointsConfig config;
        config.achievements = {{1000, 1000000, 0}, {1001, 1000000, 0}};
        // Every client mints its key at once.
        config.getIdLimit.burst = 1000;
        config.databaseConnections = settings.connections;
        config.threads = settings.threads;
        for (int i = 0; i < settings.instances && error_.empty(); ++i) {
            if (!settings.serverCpus.empty()) {
                PinCurrentThread(
                    settings.serverCpus[static_cast<size_t>(i) % settings.serverCpus.size()],
                    false);
            }
            error_ = AddInstance(config);
        }
    }
    ~BenchServers() {
        for (Instance& instance : instances_)
            instance.server->Stop();
        instances_.clear();
        database_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    const std::string& Error() const { return error_; }
    double DatabaseCpuSeconds() const { return database_->CpuSeconds(); }
    int Port(int client) const {
        return instances_[static_cast<size_t>(client) % instances_.size()].server->Port();
    }
    const std::string& Cert() const { return cert_; }

private:
    struct Instance {
        std::unique_ptr<pointsd::PointsStore> store;
        std::unique_ptr<pointsd::PointsService> service;
        std::unique_ptr<pointsd::PointsServer> server;
    };

    std::string AddInstance(const pointsd::PointsConfig& config) {
        pointsd::OpenedStore opened = pointsd::OpenStore(
            database_->Conninfo(), database_->SqlitePath(), config.databaseConnections);
        if (!opened.error.empty())
            return opened.error;
        Instance instance;
        instance.store = std::move(opened.store);
        instance.service = std::make_unique<pointsd::PointsService>(config, *instance.store, [] {
            return std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                .count();
        });
        instance.server = std::make_unique<pointsd::PointsServer>(*instance.service, cert_,
                                                                  (dir_ / "key.pem").string());
        std::string error = instance.server->Start("127.0.0.1", 0);
        instances_.push_back(std::move(instance));
        return error;
    }

    std::filesystem::path dir_;
    std::string cert_;
    std::string error_;
    std::unique_ptr<BenchDatabase> database_;
    std::vector<Instance> instances_;
};

struct ClientResult {
    std::vector<double> latenciesMs;
    // The same split by kind: credits write and commit, histories only read.
    std::vector<double> creditLatenciesMs;
    std::vector<double> historyLatenciesMs;
    int errors = 0;
    double cpuSeconds = 0.0;
};

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

ClientResult RunClient(int index, int port, const std::string& cert, const LoadSettings& settings,
                       Clock::time_point deadline, std::latch& ready) {
    const int requests = settings.requestsPerClient;
    ClientResult result;
    httplib::SSLClient client("127.0.0.1", port);
    client.set_ca_cert_path(cert.c_str());
    client.enable_server_certificate_verification(true);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);  // as the game's client does
    client.set_read_timeout(10, 0);
    auto id = client.Post("/client-api/pinball/getId/", "", "application/json");
    if (!id || id->status != 200) {
        result.errors = requests;
        ready.count_down();
        return result;
    }
    httplib::Headers auth{
        {"Authorization",
         "Token " + nlohmann::json::parse(id->body).at("client_api_key").get<std::string>()}};
    // Every client starts the timed part together.
    ready.arrive_and_wait();
    result.latenciesMs.reserve(static_cast<size_t>(requests));
    const auto begin = Clock::now();
    const std::chrono::duration<double> interval(
        settings.rate > 0 ? settings.clients / settings.rate : 0.0);
    for (int i = 0; i < requests && Clock::now() < deadline; ++i) {
        // Paced clients are spread evenly over the interval instead of firing together.
        double slot = i + static_cast<double>(index) / settings.clients;
        auto due = begin + std::chrono::duration_cast<Clock::duration>(interval * slot);
        std::this_thread::sleep_until(due);
        auto start = settings.rate > 0 ? due : Clock::now();
        const bool credit = i % 2 == 0;
        httplib::Result answer = credit
                                     ? client.Post("/client-api/pinball/addAchievement/", auth,
                                                   i % 4 == 0 ? R"({"achievement_master_id":1000})"
                                                              : R"({"achievement_master_id":1001})",
                                                   "application/json")
                                     : client.Get("/client-api/pinball/getAchievements/", auth);
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        result.latenciesMs.push_back(ms);
        (credit ? result.creditLatenciesMs : result.historyLatenciesMs).push_back(ms);
        if (!answer || answer->status != 200)
            ++result.errors;
    }
    result.cpuSeconds = ThreadCpuSeconds();
    return result;
}

// Every client's latencies of one kind, sorted.
std::vector<double> Gathered(const std::vector<ClientResult>& results,
                             std::vector<double> ClientResult::*kind) {
    std::vector<double> all;
    for (const ClientResult& r : results)
        all.insert(all.end(), (r.*kind).begin(), (r.*kind).end());
    std::sort(all.begin(), all.end());
    return all;
}

double Percentile(std::vector<double>& sorted, double fraction) {
    if (sorted.empty())
        return 0.0;
    size_t index = static_cast<size_t>(fraction * static_cast<double>(sorted.size() - 1));
    return sorted[index];
}

void BM_PointsdLoad(benchmark::State& state) {
    const LoadSettings& settings = Settings();
    platform::Log::SetLevel(platform::Log::Level::Warning);
    BenchServers server(settings);
    if (!server.Error().empty()) {
        state.SkipWithError(server.Error().c_str());
        return;
    }
    std::vector<int> taken = settings.databaseCpus;
    for (const std::vector<int>& cpus : settings.serverCpus)
        taken.insert(taken.end(), cpus.begin(), cpus.end());
    if (!taken.empty())
        PinCurrentThread(taken, true);
    for (auto _ : state) {
        std::latch ready(settings.clients + 1);
        std::vector<ClientResult> results(static_cast<size_t>(settings.clients));
        std::vector<std::thread> threads;
        auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(settings.seconds));
        Clock::time_point start;
        const double cpuBefore = ProcessCpuSeconds();
        const double databaseCpuBefore = server.DatabaseCpuSeconds();
        for (int c = 0; c < settings.clients; ++c) {
            threads.emplace_back([&, c] {
                results[static_cast<size_t>(c)] =
                    RunClient(c, server.Port(c), server.Cert(), settings, deadline, ready);
            });
        }
        ready.arrive_and_wait();
        start = Clock::now();
        for (std::thread& t : threads)
            t.join();
        double wall = std::chrono::duration<double>(Clock::now() - start).count();
        // What the servers' threads used: the whole process less the clients' threads.
        double serverCpu = ProcessCpuSeconds() - cpuBefore;
        double databaseCpu = server.DatabaseCpuSeconds() - databaseCpuBefore;

        std::vector<double> latencies = Gathered(results, &ClientResult::latenciesMs);
        std::vector<double> credits = Gathered(results, &ClientResult::creditLatenciesMs);
        std::vector<double> histories = Gathered(results, &ClientResult::historyLatenciesMs);
        int errors = 0;
        double clientCpu = 0.0;
        for (const ClientResult& r : results) {
            errors += r.errors;
            clientCpu += r.cpuSeconds;
        }
        serverCpu -= clientCpu;
        state.SetIterationTime(wall);
        state.counters["requests"] = static_cast<double>(latencies.size());
        state.counters["errors"] = errors;
        state.counters["rps"] = static_cast<double>(latencies.size()) / wall;
        state.counters["p50_ms"] = Percentile(latencies, 0.50);
        state.counters["p99_ms"] = Percentile(latencies, 0.99);
        state.counters["max_ms"] = latencies.empty() ? 0.0 : latencies.back();
        state.counters["credit_p50_ms"] = Percentile(credits, 0.50);
        state.counters["history_p50_ms"] = Percentile(histories, 0.50);
        state.counters["server_cpu_us"] =
            latencies.empty() ? 0.0 : serverCpu * 1e6 / static_cast<double>(latencies.size());
        state.counters["client_cpu_us"] =
            latencies.empty() ? 0.0 : clientCpu * 1e6 / static_cast<double>(latencies.size());
        state.counters["database_cpu_us"] =
            latencies.empty() ? 0.0 : databaseCpu * 1e6 / static_cast<double>(latencies.size());
    }
}

BENCHMARK(BM_PointsdLoad)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Takes this program's own options out of argv, leaving Google Benchmark's.
void ParseOwnOptions(int& argc, char** argv) {
    LoadSettings& settings = Settings();
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--clients" && hasValue) {
            settings.clients = std::max(1, std::stoi(argv[++i]));
        } else if (arg == "--requests" && hasValue) {
            settings.requestsPerClient = std::max(1, std::stoi(argv[++i]));
        } else if (arg == "--seconds" && hasValue) {
            settings.seconds = std::stod(argv[++i]);
        } else if (arg == "--rate" && hasValue) {
            settings.rate = std::stod(argv[++i]);
        } else if (arg == "--backend" && hasValue) {
            settings.backend = argv[++i];
        } else if (arg == "--instances" && hasValue) {
            settings.instances = std::max(1, std::stoi(argv[++i]));
        } else if (arg == "--connections" && hasValue) {
            settings.connections = std::max(1, std::stoi(argv[++i]));
        } else if (arg == "--threads" && hasValue) {
            settings.threads = std::max(0, std::stoi(argv[++i]));
        } else if (arg == "--database" && hasValue) {
            settings.database = argv[++i];
        } else if (arg == "--server-cpus" && hasValue) {
            settings.serverCpus = ParseCpus(argv[++i]);
        } else if (arg == "--database-cpus" && hasValue) {
            settings.databaseCpus = ParseCpus(argv[++i]).at(0);
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
}

}  // namespace

int main(int argc, char** argv) {
    // A client whose connection the server refused or closed gets an error for that request
    // instead of ending the run, so the run still reports and stops its throwaway cluster.
    signal(SIGPIPE, SIG_IGN);
    ParseOwnOptions(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
