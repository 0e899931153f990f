/*
 * Replaces secrets in text with a short stub, by two routes. MaskResponse tries the text as JSON,
 * masks named fields in the parsed document and then replaces the secrets its caller passes.
 * MaskLine works on plain characters: named fields first, then key-shaped runs, then the secrets
 * collected by Remember. Those sit in one process-wide list, and its mutex is held for every
 * access. Both routes shorten values with Mask.
 */
#include "platform/core/CredentialMask.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <mutex>

namespace platform {
namespace {

constexpr std::size_t kShownCharacters = 4;
constexpr std::size_t kShortestShown = 12;
constexpr std::size_t kShortestRemembered = 8;
constexpr std::size_t kShortestKeyShape = 32;
constexpr std::string_view kHidden = "****";
constexpr std::string_view kTokenScheme = "Token ";
constexpr std::string_view kKeyField = "client_api_key";

struct Remembered {
    std::mutex mutex;
    std::vector<std::string> secrets;
};

Remembered& Secrets() {
    static Remembered remembered;
    return remembered;
}

// Recurses through arrays and objects, so the two field names are matched at any depth; other
// scalars pass through unchanged.
void MaskFields(nlohmann::ordered_json& value) {
    if (value.is_array()) {
        for (auto& item : value)
            MaskFields(item);
        return;
    }
    if (!value.is_object())
        return;
    for (auto& [key, item] : value.items()) {
        if (key == kKeyField && item.is_string()) {
            item = CredentialMask::Mask(item.get<std::string>());
        } else if (key == "url" && item.is_string()) {
            item = CredentialMask::MaskUrl(item.get<std::string>());
        } else {
            MaskFields(item);
        }
    }
}

void ReplaceAll(std::string& text, const std::string& secret, const std::string& masked) {
    // The search resumes after the inserted text. Otherwise a secret contained in its own mask,
    // such as "****", would be found again without end.
    for (std::size_t at = text.find(secret); at != std::string::npos;
         at = text.find(secret, at + masked.size())) {
        text.replace(at, secret.size(), masked);
    }
}

// Dashes and underscores count, so a dashed UUID is one run of 36 characters instead of five short
// ones.
bool IsTokenCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
}

// A run of token characters that is a key, a token or a digest rather than a word: long, and
// either all hex digits or letters mixed with digits.
bool IsKeyShaped(std::string_view run) {
    if (run.size() < kShortestKeyShape)
        return false;
    bool digit = false;
    bool letter = false;
    bool hex = true;
    for (char c : run) {
        const auto u = static_cast<unsigned char>(c);
        digit = digit || std::isdigit(u);
        letter = letter || std::isalpha(u);
        hex = hex && std::isxdigit(u);
    }
    // A dash makes `hex` false, so such a run qualifies only by having both digits and letters. A
    // long run of letters alone passes as a word unless all of them are hex digits.
    return hex || (digit && letter);
}

// Splits the line into token runs and single other characters, and copies everything but
// key-shaped runs as it is. An asterisk is no token character, so "abcd****" yields the run
// "abcd", too short to be masked again.
std::string MaskKeyShapes(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    std::size_t at = 0;
    while (at < line.size()) {
        if (!IsTokenCharacter(line[at])) {
            out += line[at++];
            continue;
        }
        std::size_t end = at;
        while (end < line.size() && IsTokenCharacter(line[end]))
            ++end;
        const std::string_view run = line.substr(at, end - at);
        out += IsKeyShaped(run) ? CredentialMask::Mask(run) : std::string(run);
        at = end;
    }
    return out;
}

bool EndsMasked(std::string_view value) {
    return value.size() >= kHidden.size() && value.substr(value.size() - kHidden.size()) == kHidden;
}

// The backslash is included so that a field inside an escaped JSON string, written
// \"client_api_key\":\", is recognised too.
bool IsFieldSeparator(char c) {
    return c == '"' || c == '\\' || c == ':' || c == '=' ||
           std::isspace(static_cast<unsigned char>(c));
}

bool EndsFieldValue(char c) {
    return c == '"' || c == '\\' || c == '\'' || c == ',' || c == '}' ||
           std::isspace(static_cast<unsigned char>(c));
}

// The value given to each "client_api_key" name (after ':' or '='), quoted or not, up to its
// end or the line's end: a truncated answer has no closing quote.
std::string MaskKeyFields(std::string_view line) {
    std::string out;
    // Everything before this index is already in `out`; the text between two masked values is
    // copied when the second is found.
    std::size_t copied = 0;
    for (std::size_t at = line.find(kKeyField); at != std::string_view::npos;
         at = line.find(kKeyField, at + 1)) {
        std::size_t start = at + kKeyField.size();
        bool assigned = false;
        // Requires a real assignment: in "client_api_key missing" only a space follows the name,
        // so "missing" stays readable.
        for (; start < line.size() && IsFieldSeparator(line[start]); ++start)
            assigned = assigned || line[start] == ':' || line[start] == '=';
        std::size_t end = start;
        while (end < line.size() && !EndsFieldValue(line[end]))
            ++end;
        const std::string_view value = line.substr(start, end - start);
        // Skipping leaves `copied` where it was, so the passage goes out unchanged with the next
        // append.
        if (!assigned || value.empty() || EndsMasked(value))
            continue;
        out.append(line.substr(copied, start - copied));
        out += CredentialMask::Mask(value);
        copied = end;
    }
    out.append(line.substr(copied));
    return out;
}

}  // namespace

// Eleven characters give "****" alone, while twelve give the first four and "****". An empty
// secret stays empty, so a missing value can be told from a hidden one.
std::string CredentialMask::Mask(std::string_view secret) {
    if (secret.empty())
        return "";
    if (secret.size() < kShortestShown)
        return std::string(kHidden);
    return std::string(secret.substr(0, kShownCharacters)) + std::string(kHidden);
}

std::string CredentialMask::MaskToken(std::string_view headerValue) {
    // substr clamps to the length, so a value shorter than the scheme word simply fails the
    // comparison and is masked whole.
    if (headerValue.substr(0, kTokenScheme.size()) == kTokenScheme) {
        return std::string(kTokenScheme) + Mask(headerValue.substr(kTokenScheme.size()));
    }
    return Mask(headerValue);
}

std::string CredentialMask::MaskUrl(std::string_view url) {
    std::size_t scheme = url.find("://");
    if (scheme == std::string_view::npos)
        return Mask(url);
    std::size_t path = url.find_first_of("/?#", scheme + 3);
    if (path == std::string_view::npos)
        return std::string(url);
    return std::string(url.substr(0, path)) + "/" + std::string(kHidden);
}

std::string CredentialMask::MaskResponse(std::string_view text,
                                         const std::vector<std::string>& secrets) {
    // With exceptions off, text that is not JSON gives a discarded document and only the
    // replacement of known secrets applies.
    auto document = nlohmann::ordered_json::parse(text, nullptr, false);
    std::string masked(text);
    if (!document.is_discarded()) {
        MaskFields(document);
        // The ordered type keeps the fields in their original order, but dump drops the whitespace
        // between them.
        masked = document.dump();
    }
    for (const std::string& secret : secrets) {
        if (!secret.empty())
            ReplaceAll(masked, secret, Mask(secret));
    }
    return masked;
}

std::string CredentialMask::MaskLine(std::string_view line) {
    // Shapes before the remembered secrets: replacing a secret inside a longer key-shaped run
    // first would split the run and leave its rest too short to be recognised.
    std::string masked = MaskKeyShapes(MaskKeyFields(line));
    Remembered& remembered = Secrets();
    // Held through the loop because Remember on another thread may reallocate the vector.
    std::lock_guard lock(remembered.mutex);
    for (const std::string& secret : remembered.secrets)
        ReplaceAll(masked, secret, Mask(secret));
    return masked;
}

void CredentialMask::Remember(std::string_view secret) {
    if (secret.size() < kShortestRemembered)
        return;
    Remembered& remembered = Secrets();
    std::lock_guard lock(remembered.mutex);
    // Each secret is stored once, so repeated calls with the same value do not lengthen the work
    // of MaskLine.
    for (const std::string& known : remembered.secrets) {
        if (known == secret)
            return;
    }
    remembered.secrets.emplace_back(secret);
}

void CredentialMask::ForgetAll() {
    Remembered& remembered = Secrets();
    std::lock_guard lock(remembered.mutex);
    remembered.secrets.clear();
}

}  // namespace platform
