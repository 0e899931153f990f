/*
 * Brings up the store, the points service and its HTTPS server inside the test process, in that
 * order, since the service needs the store and the server needs the service. A database that will
 * not open or a server that will not start becomes an exception, so no test runs against half a
 * server.
 */
#include "RunningPointsd.h"

#include <stdexcept>

namespace testing_support {

std::unique_ptr<pointsd::PointsStore> RunningPointsd::OpenSqlite(const std::string& path) {
    auto store = std::make_unique<pointsd::SqlitePointsStore>();
    std::string error = store->Open(path);
    if (!error.empty())
        throw std::runtime_error(error);
    return store;
}

RunningPointsd::RunningPointsd(pointsd::PointsConfig config)
    : RunningPointsd(std::move(config), nullptr) {}

RunningPointsd::RunningPointsd(pointsd::PointsConfig config,
                               std::unique_ptr<pointsd::PointsStore> store)
    : store_(store ? std::move(store) : OpenSqlite(DatabaseFile())) {
    service_ = std::make_unique<pointsd::PointsService>(std::move(config), *store_,
                                                        [this] { return now_.load(); });
    server_ = std::make_unique<pointsd::PointsServer>(*service_, certificate_.certPath,
                                                      certificate_.keyPath);
    std::string error = server_->Start("127.0.0.1", 0);
    if (!error.empty())
        throw std::runtime_error(error);
    // Port 0 lets the system pick a free port, so the public address can be built only after Start
    // has succeeded.
    service_->SetPublicUrl(Url(""));
}

std::string RunningPointsd::Url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(server_->Port()) + path;
}

}  // namespace testing_support
