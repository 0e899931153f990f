#pragma once

#include <string>

namespace pointsd {

// The server's listening TCP socket. A port that another program is listening on is refused:
// the socket does not share ports (no SO_REUSEPORT).
class ListenSocket {
public:
    ListenSocket() = default;
    ~ListenSocket();
    ListenSocket(const ListenSocket&) = delete;
    ListenSocket& operator=(const ListenSocket&) = delete;

    // Binds `host` (a numeric address or a name) at `port` (0 picks a free port) and listens.
    // Returns "" or one line saying why not.
    std::string Open(const std::string& host, int port);
    void Close();
    int Fd() const { return fd_; }
    bool IsIpv6() const { return ipv6_; }
    // The bound port; 0 when not open.
    int Port() const;

private:
    int fd_ = -1;
    bool ipv6_ = false;
};

}  // namespace pointsd
