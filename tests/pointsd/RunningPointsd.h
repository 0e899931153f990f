#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "TestHttpsServer.h"
#include "pointsd/PointsConfig.h"
#include "pointsd/PointsServer.h"
#include "pointsd/PointsService.h"
#include "pointsd/SqlitePointsStore.h"

namespace testing_support {

// The reference server on 127.0.0.1 with a free port, a fresh database in a temporary folder
// (unless a store is given), a test certificate and a clock the test sets (seconds since 1970 UTC).
class RunningPointsd {
public:
    explicit RunningPointsd(pointsd::PointsConfig config = {});
    RunningPointsd(pointsd::PointsConfig config, std::unique_ptr<pointsd::PointsStore> store);

    std::string ApiBase() const { return Url("/client-api"); }
    std::string Url(const std::string& path) const;
    int Port() const { return server_->Port(); }
    const std::string& CaFile() const { return certificate_.certPath; }
    std::string DatabaseFile() const { return dir_.File("points.sqlite"); }
    void SetNow(std::int64_t seconds) { now_ = seconds; }
    void Advance(std::int64_t seconds) { now_ += seconds; }

private:
    static std::unique_ptr<pointsd::PointsStore> OpenSqlite(const std::string& path);

    TempDir dir_;
    TestCertificate certificate_;
    std::atomic<std::int64_t> now_{1714730400};  // 2024-05-03 10:00:00 UTC
    std::unique_ptr<pointsd::PointsStore> store_;
    std::unique_ptr<pointsd::PointsService> service_;
    std::unique_ptr<pointsd::PointsServer> server_;
};

}  // namespace testing_support
