/*
 * Finds or creates the PEM files that a TLS server needs. Prepare fills in empty paths, then takes
 * an existing pair as it is, refuses half a pair, or hands over to Generate. Generate makes the
 * key, has a certificate built and signed with it, and writes the key file before the certificate
 * file. Failures travel up as text, and an empty string means success.
 */
#include "pointsd/TlsCredentials.h"

#include <fcntl.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace pointsd {
namespace {

constexpr long kValidSeconds = 365L * 24 * 3600;

// One deleter serves all four handle types by overload, so an early return releases whatever was
// made so far.
struct Deleter {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(X509* p) const { X509_free(p); }
    void operator()(X509_EXTENSION* p) const { X509_EXTENSION_free(p); }
    void operator()(FILE* p) const { std::fclose(p); }
};
template <typename T>
using Owned = std::unique_ptr<T, Deleter>;

std::string OpenSslError(const char* what) {
    char text[256] = {};
    ERR_error_string_n(ERR_get_error(), text, sizeof(text));
    return std::string(what) + ": " + text;
}

bool AddExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate is both issuer and subject here because it signs itself. The "hash" key
    // identifier is computed from the subject's public key, so that key must be set before this
    // runs.
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    Owned<X509_EXTENSION> extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    // X509_add_ext stores a copy, so the local extension is still freed here; -1 appends it.
    return extension && X509_add_ext(cert, extension.get(), -1) == 1;
}

Owned<X509> MakeCertificate(EVP_PKEY* key) {
    Owned<X509> cert(X509_new());
    if (!cert)
        return nullptr;
    // Versions count from zero, so 2 means X.509 v3, which extensions require.
    X509_set_version(cert.get(), 2);
    BIGNUM* serial = BN_new();
    BN_rand(serial, 64, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY);
    BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(cert.get()));
    BN_free(serial);
    // Starting an hour in the past lets clients whose clocks run slightly behind accept a new
    // certificate.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), kValidSeconds);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
    X509_set_issuer_name(cert.get(), name);
    bool extended =
        AddExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE") &&
        AddExtension(cert.get(), NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1,IP:::1") &&
        AddExtension(cert.get(), NID_subject_key_identifier, "hash");
    // Signing comes last because the signature covers the fields set above.
    if (!extended || X509_sign(cert.get(), key, EVP_sha256()) == 0)
        return nullptr;
    return cert;
}

Owned<FILE> OpenPrivate(const std::string& path) {
    // The mode goes to open itself, so a newly created key file has no moment with wider
    // permissions.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return nullptr;
    return Owned<FILE>(::fdopen(fd, "w"));
}

}  // namespace

std::string TlsCredentials::Generate(const std::string& certFile, const std::string& keyFile) {
    Owned<EVP_PKEY> key(EVP_EC_gen("P-256"));
    if (!key)
        return OpenSslError("key generation failed");
    Owned<X509> cert = MakeCertificate(key.get());
    if (!cert)
        return OpenSslError("certificate creation failed");
    Owned<FILE> keyOut = OpenPrivate(keyFile);
    if (!keyOut ||
        PEM_write_PrivateKey(keyOut.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        return "cannot write " + keyFile;
    }
    Owned<FILE> certOut(std::fopen(certFile.c_str(), "w"));
    if (!certOut || PEM_write_X509(certOut.get(), cert.get()) != 1) {
        return "cannot write " + certFile;
    }
    return "";
}

std::string TlsCredentials::Prepare(const std::string& dataDir) {
    namespace fs = std::filesystem;
    if (certPath.empty())
        certPath = (fs::path(dataDir) / "cert.pem").string();
    if (keyPath.empty())
        keyPath = (fs::path(dataDir) / "key.pem").string();
    bool haveCert = fs::exists(certPath);
    bool haveKey = fs::exists(keyPath);
    if (haveCert && haveKey)
        return "";
    // A lone file is refused, since generating would overwrite it with an unrelated pair.
    if (haveCert || haveKey) {
        return "only one of " + certPath + " and " + keyPath + " exists; give both or neither";
    }
    return Generate(certPath, keyPath);
}

}  // namespace pointsd
