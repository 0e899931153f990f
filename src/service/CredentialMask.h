#pragma once

#include <string>
#include <string_view>
#include <vector>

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
};
