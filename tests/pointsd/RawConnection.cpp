/*
 * Talks to a local server over a bare socket, with or without TLS, so a test can send bytes that
 * an HTTP client would not and see how the connection ends. The constructor connects and sets
 * ready_ on success. Answer and ClosedWithin both build on Read, calling it with short timeouts so
 * that they can check their own deadline in between.
 */
#include "RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

namespace testing_support {
namespace {

// Splits the seconds into whole ones and microseconds: 1.5 becomes 1 and 500000. Zero would mean
// no timeout at all, so a read could block forever.
void SetReadTimeout(int fd, double seconds) {
    timeval timeout{};
    timeout.tv_sec = static_cast<time_t>(seconds);
    timeout.tv_usec =
        static_cast<suseconds_t>((seconds - static_cast<double>(timeout.tv_sec)) * 1e6);
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
}

}  // namespace

RawConnection::RawConnection(int port, Tls tls) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    // Set before the TLS handshake, so a server that accepts but stays silent cannot hang the
    // constructor.
    SetReadTimeout(fd_, 5.0);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof(to)) != 0)
        return;
    if (tls == Tls::None) {
        ready_ = true;
        return;
    }
    context_ = SSL_CTX_new(TLS_client_method());
    ssl_ = SSL_new(context_);
    SSL_set_fd(ssl_, fd_);
    ready_ = SSL_connect(ssl_) == 1;
}

// The TLS objects go before the socket they use; SSL_set_fd leaves closing it to this class.
RawConnection::~RawConnection() {
    if (ssl_)
        SSL_free(ssl_);
    if (context_)
        SSL_CTX_free(context_);
    if (fd_ >= 0)
        close(fd_);
}

bool RawConnection::Send(std::string_view bytes) {
    if (ssl_)
        return SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size())) > 0;
    // MSG_NOSIGNAL makes a write to a closed connection return an error instead of ending the test
    // program with SIGPIPE. A partial write counts as a failure.
    return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
}

// Gives the number of bytes read, -1 when the time ran out, and 0 when the connection was closed
// or failed.
int RawConnection::Read(char* buffer, int size, double seconds) {
    SetReadTimeout(fd_, seconds);
    if (!ssl_) {
        ssize_t got = recv(fd_, buffer, static_cast<size_t>(size), 0);
        if (got < 0)
            return (errno == EAGAIN || errno == EWOULDBLOCK) ? -1 : 0;
        return static_cast<int>(got);
    }
    int got = SSL_read(ssl_, buffer, size);
    if (got > 0)
        return got;
    int error = SSL_get_error(ssl_, got);
    bool timedOut = (error == SSL_ERROR_WANT_READ) ||
                    (error == SSL_ERROR_SYSCALL && (errno == EAGAIN || errno == EWOULDBLOCK));
    return timedOut ? -1 : 0;
}

// Ends when the server closes, when the time is up, or when 0.2 s pass in silence after the blank
// line that ends the headers. A body that pauses longer than that is cut short.
std::string RawConnection::Answer(double seconds) {
    std::string answer;
    char buffer[4096];
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        int got = Read(buffer, sizeof(buffer), 0.2);
        if (got == 0)
            break;
        if (got > 0)
            answer.append(buffer, static_cast<size_t>(got));
        else if (answer.find("\r\n\r\n") != std::string::npos)
            break;
    }
    return answer;
}

bool RawConnection::ClosedWithin(double seconds) {
    char buffer[256];
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        // Bytes that still arrive are thrown away; a timeout just leads to the next try.
        if (Read(buffer, sizeof(buffer), 0.05) == 0)
            return true;
    }
    return false;
}

int StatusOf(const std::string& answer) {
    int status = 0;
    // "HTTP/1.1 404 Not Found" gives 404; the minor version is read and dropped. Text that does
    // not match leaves 0.
    std::sscanf(answer.c_str(), "HTTP/1.%*d %d", &status);
    return status;
}

}  // namespace testing_support
