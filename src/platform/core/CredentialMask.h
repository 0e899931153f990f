#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Masked forms of the credentials (client API key, authentication token, one-time sign-in
// address) for log lines: enough to tell two values apart, never enough to use one.
class CredentialMask {
public:
    // The first four characters and "****"; a short value is hidden completely.
    static std::string Mask(std::string_view secret);
    // "Token abcd****": the scheme word stays readable.
    static std::string MaskToken(std::string_view headerValue);
    // Scheme and host stay, the path and query (where the one-time token lives) go.
    static std::string MaskUrl(std::string_view url);
    // A response text with the credential fields of a JSON answer ("client_api_key", "url")
    // masked, and every occurrence of the known secrets masked in any text.
    static std::string MaskResponse(std::string_view text, const std::vector<std::string>& secrets);

    // Every part of a log line shaped like a credential, masked without parsing the line (a
    // truncated answer or a parser's excerpt is masked too): runs of 32 or more hex digits, or
    // of letters mixed with digits; the value after a "client_api_key" field name; and every
    // secret remembered with Remember. Parts already masked stay as they are.
    static std::string MaskLine(std::string_view line);
    // Masked in every later MaskLine, whatever its shape (values under eight characters are
    // too common to hide everywhere and are left out). Safe from any thread.
    static void Remember(std::string_view secret);
    // Forgets the remembered secrets (tests).
    static void ForgetAll();
};

}  // namespace platform
