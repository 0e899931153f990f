/*
 * Opens a listening TCP socket: Open resolves the host, then creates, binds and listens on the
 * first address found, and keeps the descriptor only when each step worked. Port asks the kernel
 * for the bound port, which is how a caller learns the one picked for port 0. The object owns the
 * descriptor until Close or its destructor.
 */
#include "pointsd/ListenSocket.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pointsd {
namespace {

constexpr int kBacklog = 1024;

std::string Where(const std::string& host, int port) {
    return host + ":" + std::to_string(port);
}

}  // namespace

ListenSocket::~ListenSocket() {
    Close();
}

std::string ListenSocket::Open(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    if (int failed = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found)) {
        return "cannot listen on " + Where(host, port) + ": " + gai_strerror(failed);
    }
    int fd = socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    // SO_REUSEADDR only lets a restarted server bind past connections still closing; unlike
    // SO_REUSEPORT it never lets two servers listen on one port.
    bool ok = fd >= 0 && setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)) == 0 &&
              bind(fd, found->ai_addr, found->ai_addrlen) == 0 && listen(fd, kBacklog) == 0;
    // Saved at once, because freeaddrinfo and close may overwrite errno and the message below
    // would then name the wrong cause.
    int error = errno;
    ipv6_ = found->ai_family == AF_INET6;
    freeaddrinfo(found);
    if (!ok) {
        if (fd >= 0)
            close(fd);
        if (error == EADDRINUSE)
            return "port " + std::to_string(port) + " on " + host + " is already in use";
        return "cannot listen on " + Where(host, port) + ": " + std::strerror(error);
    }
    fd_ = fd;
    return "";
}

void ListenSocket::Close() {
    if (fd_ >= 0)
        close(fd_);
    // Reset so that a second Close, such as the destructor's after an explicit one, does not close
    // a descriptor number that has since been reused.
    fd_ = -1;
}

int ListenSocket::Port() const {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (fd_ < 0 || getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}

}  // namespace pointsd
