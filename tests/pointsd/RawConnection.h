#pragma once

#include <openssl/ssl.h>

#include <string>
#include <string_view>

namespace testing_support {

// A hand-driven client connection to 127.0.0.1, for what a well-behaved HTTP client never does:
// trickled or oversized heads, chunked bodies, connections that never start TLS.
class RawConnection {
public:
    enum class Tls { Handshake, None };

    RawConnection(int port, Tls tls);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    // Connected, and with Tls::Handshake, the handshake done.
    bool Ready() const { return ready_; }
    bool Send(std::string_view bytes);
    // The answer's status line and headers and as much body as arrives within `seconds`;
    // "" when the server closed the connection without answering.
    std::string Answer(double seconds = 5.0);
    // True when the server closes the connection within `seconds`.
    bool ClosedWithin(double seconds);

private:
    // Bytes read (0 at the end of the stream, -1 when nothing came within the time-out).
    int Read(char* buffer, int size, double seconds);

    int fd_ = -1;
    SSL_CTX* context_ = nullptr;
    SSL* ssl_ = nullptr;
    bool ready_ = false;
};

// The status code of an answer's status line; 0 when there is none.
int StatusOf(const std::string& answer);

}  // namespace testing_support
