/*
 * Starts the points server from its command line and keeps it running until a stop signal. The
 * steps build on each other: the data folder must exist before the settings, TLS files and
 * database are looked up in it, and the store and settings feed the service, which the server then
 * exposes. A failed step prints its reason and exits with 1.
 */
#include <CLI/CLI.hpp>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "platform/core/Log.h"
#include "pointsd/OpenStore.h"
#include "pointsd/PointsServer.h"
#include "pointsd/TlsCredentials.h"

namespace {

std::int64_t NowSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// The PostgreSQL database to use: the flag, else the environment variable, which keeps a
// password out of process listings. Empty: the SQLite file in the data folder.
std::string DatabaseAddress(const std::string& flag) {
    // getenv returns null for an unset variable, which must not become a std::string, hence the
    // fallback to an empty literal. A non-empty flag wins even when the variable is set.
    const char* environment = std::getenv("POINTSD_DATABASE");
    return !flag.empty() ? flag : environment ? environment : "";
}

int Fail(const std::string& message) {
    std::cerr << "pointsd: " << message << "\n";
    return 1;
}

// Blocks the stop signals before any thread starts, so only the main thread receives them.
sigset_t BlockStopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // A new thread inherits the mask of the thread that creates it, so threads started from here
    // on have these signals blocked too. The later sigwait also needs them blocked, or their
    // default action would end the process.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return signals;
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    CLI::App app{"pointsd - reference reward-points server"};
    int port = 8443;
    std::string dataDir;
    std::string host = "127.0.0.1";
    std::string configPath;
    std::string publicUrl;
    std::string database;
    pointsd::TlsCredentials tls;
    app.add_option("--port", port, "TCP port (0 picks a free one)")->check(CLI::Range(0, 65535));
    app.add_option("--data-dir", dataDir, "folder for the database and the TLS files")->required();
    app.add_option("--host", host, "address to listen on");
    app.add_option("--config", configPath, "settings file (default: DIR/pointsd.json if present)");
    app.add_option("--public-url", publicUrl, "base address handed to clients");
    app.add_option("--database", database,
                   "PostgreSQL address, postgresql://... (default: $POINTSD_DATABASE, else the "
                   "SQLite file DIR/points.sqlite)");
    app.add_option("--cert", tls.certPath, "TLS certificate (default: DIR/cert.pem)");
    app.add_option("--key", tls.keyPath, "TLS private key (default: DIR/key.pem)");
    CLI11_PARSE(app, argc, argv);

    std::error_code created;
    // A folder that already exists is not an error, so restarts pass through here.
    fs::create_directories(dataDir, created);
    if (created)
        return Fail("cannot create " + dataDir + ": " + created.message());
    pointsd::PointsConfig config;
    // Only the default file is optional. A path given with --config goes to Load without this
    // check, and an error from Load ends the start.
    if (configPath.empty() && fs::exists(fs::path(dataDir) / "pointsd.json")) {
        configPath = (fs::path(dataDir) / "pointsd.json").string();
    }
    if (!configPath.empty()) {
        if (auto error = pointsd::PointsConfig::Load(configPath, config); !error.empty()) {
            return Fail(error);
        }
    }
    // Prepare also fills in the default paths, so it must run before the server is given certPath
    // and keyPath.
    if (auto error = tls.Prepare(dataDir); !error.empty())
        return Fail(error);
    pointsd::OpenedStore storage = pointsd::OpenStore(
        DatabaseAddress(database), (fs::path(dataDir) / "points.sqlite").string(),
        config.databaseConnections);
    if (!storage.error.empty())
        return Fail("database: " + storage.error);

    sigset_t stopSignals = BlockStopSignals();
    pointsd::PointsService service(config, *storage.store, &NowSeconds);
    pointsd::PointsServer server(service, tls.certPath, tls.keyPath);
    if (auto error = server.Start(host, port); !error.empty())
        return Fail(error);
    // The flag overrides the settings file, and the loopback address is used only when both are
    // empty. This has to follow Start: with --port 0, the real port is known only once the server
    // is listening, so server.Port() is used instead of the requested 0.
    if (!publicUrl.empty()) {
        service.SetPublicUrl(publicUrl);
    } else if (service.Config().publicUrl.empty()) {
        service.SetPublicUrl("https://127.0.0.1:" + std::to_string(server.Port()));
    }
    std::cout << "pointsd: TLS certificate " << fs::absolute(tls.certPath).string()
              << " (set it as the game's CA bundle)\n"
              << "pointsd: serving https://" << host << ":" << server.Port() << "/client-api/"
              << service.Config().gameSlug << "/\n"
              << "pointsd: storage " << storage.description << std::endl;

    int received = 0;
    // The main thread sleeps here until SIGINT or SIGTERM arrives, then stops the server while the
    // service and store it was built on still exist.
    sigwait(&stopSignals, &received);
    platform::Log::Info("pointsd::main() - stopping");
    server.Stop();
    return 0;
}
