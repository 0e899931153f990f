#pragma once

#include <string>

namespace pointsd {

// The server's TLS key and certificate files. When both are missing, a new EC P-256 key and a
// self-signed certificate for "localhost" and 127.0.0.1 are generated, so a client can trust the
// server by adding the certificate file as its CA bundle.
class TlsCredentials {
public:
    std::string certPath;
    std::string keyPath;

    // Uses the given files, or "cert.pem" and "key.pem" in `dataDir` when a path is empty,
    // generating them when neither exists. Returns "" or the reason it failed.
    std::string Prepare(const std::string& dataDir);

    // Writes a fresh self-signed pair to the two paths (the key readable by its owner only).
    static std::string Generate(const std::string& certFile, const std::string& keyFile);
};

}  // namespace pointsd
