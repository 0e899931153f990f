#pragma once

#include <memory>
#include <string>

#include "pointsd/PointsService.h"

namespace pointsd {

// HTTPS front of the service: the client API under "/client-api/{slug}/", the one-time sign-in
// pages, the market page and the terms and privacy pages. Runs on its own threads.
class PointsServer {
public:
    PointsServer(PointsService& service, const std::string& certPath, const std::string& keyPath);
    ~PointsServer();
    PointsServer(const PointsServer&) = delete;
    PointsServer& operator=(const PointsServer&) = delete;

    // Binds (port 0 picks a free port) and serves in the background. Returns "" or the reason.
    std::string Start(const std::string& host, int port);
    int Port() const;
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pointsd
