/*
 * Shortens secrets so that log lines can show them. Mask holds the basic rule and the other
 * methods build on it. MaskResponse works in two passes, first by field name in parsed JSON, then
 * by known secret values in the resulting text.
 */
#include "service/CredentialMask.h"

#include <nlohmann/json.hpp>

namespace {

constexpr std::size_t kShownCharacters = 4;
// With 12 characters "abcdefghijkl" becomes "abcd****", while 11 characters give just "****", so a
// shown prefix leaves at least eight characters hidden.
constexpr std::size_t kShortestShown = 12;
constexpr std::string_view kHidden = "****";
constexpr std::string_view kTokenScheme = "Token ";

void MaskFields(nlohmann::ordered_json& value) {
    if (value.is_array()) {
        for (auto& item : value)
            MaskFields(item);
        return;
    }
    if (!value.is_object())
        return;
    for (auto& [key, item] : value.items()) {
        if (key == "client_api_key" && item.is_string()) {
            item = CredentialMask::Mask(item.get<std::string>());
        } else if (key == "url" && item.is_string()) {
            item = CredentialMask::MaskUrl(item.get<std::string>());
        } else {
            // Other values are searched in depth, so the two fields are found at any nesting
            // level.
            MaskFields(item);
        }
    }
}

void ReplaceAll(std::string& text, const std::string& secret, const std::string& masked) {
    // The search resumes behind the inserted mask. For the secret "*" the mask "****" contains the
    // secret, and searching it again would never end.
    for (std::size_t at = text.find(secret); at != std::string::npos;
         at = text.find(secret, at + masked.size())) {
        text.replace(at, secret.size(), masked);
    }
}

}  // namespace

std::string CredentialMask::Mask(std::string_view secret) {
    if (secret.empty())
        return "";
    if (secret.size() < kShortestShown)
        return std::string(kHidden);
    return std::string(secret.substr(0, kShownCharacters)) + std::string(kHidden);
}

std::string CredentialMask::MaskToken(std::string_view headerValue) {
    if (headerValue.substr(0, kTokenScheme.size()) == kTokenScheme) {
        return std::string(kTokenScheme) + Mask(headerValue.substr(kTokenScheme.size()));
    }
    return Mask(headerValue);
}

std::string CredentialMask::MaskUrl(std::string_view url) {
    std::size_t scheme = url.find("://");
    if (scheme == std::string_view::npos)
        return Mask(url);
    // Starting three characters on skips the "://", whose slashes would otherwise count as the
    // start of the path.
    std::size_t path = url.find_first_of("/?#", scheme + 3);
    if (path == std::string_view::npos)
        return std::string(url);
    return std::string(url.substr(0, path)) + "/" + std::string(kHidden);
}

std::string CredentialMask::MaskResponse(std::string_view text,
                                         const std::vector<std::string>& secrets) {
    // With exceptions turned off, text that is not JSON gives a discarded document and goes
    // through the second pass only.
    auto document = nlohmann::ordered_json::parse(text, nullptr, false);
    std::string masked(text);
    if (!document.is_discarded()) {
        MaskFields(document);
        masked = document.dump();
    }
    for (const std::string& secret : secrets) {
        // An empty secret would match at every position.
        if (!secret.empty())
            ReplaceAll(masked, secret, Mask(secret));
    }
    return masked;
}
