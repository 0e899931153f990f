/*
 * Turns browser requests to the market into replies. The handlers that deal with accounts start
 * with Open, which gathers the language, session, expected CSRF token and form fields into a
 * Visit; the POST handlers then require CsrfValid before they act. Pages for a Visit leave through
 * Answer, which sets a missing visitor cookie, while redirects do not. The browser holds the raw
 * session token and the store is given only its SHA-256 digest. Register and Login both pass
 * Allowed before the password is hashed and end in StartSession.
 */
#include "pointsd/MarketService.h"

#include <openssl/crypto.h>

#include <charconv>
#include <map>
#include <regex>

#include "pointsd/MarketPages.h"
#include "pointsd/SecureRandom.h"
#include "pointsd/SitePages.h"

namespace pointsd {
namespace {

// Random bytes in a token. Written as hex it has 64 characters, a length that the pattern in
// SafeNext repeats and that must change with this.
constexpr std::size_t kTokenBytes = 32;
constexpr std::size_t kMaxEmailLength = 254;
constexpr std::size_t kMinPasswordCharacters = 8;
constexpr std::size_t kMaxPasswordCharacters = 128;
constexpr const char* kSignInPrefix = "/market/signin/";
constexpr std::int64_t kMillisecondsPerSecond = 1000;
constexpr std::int64_t kMillisecondsPerMinute = 60 * kMillisecondsPerSecond;

// Accepts only lower-case hex of the full length, so the empty value of an absent cookie fails as
// well.
bool IsToken(std::string_view value) {
    return value.size() == kTokenBytes * 2 &&
           value.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// Browsers accept a cookie whose name starts with "__Host-" only with Secure, Path=/ and no
// Domain, so these parts must stay. `lifetime` is empty, for a cookie that ends with the browser
// session, or an attribute that brings its own closing "; ".
std::string CookieLine(const char* name, const std::string& value, const std::string& lifetime) {
    return std::string(name) + "=" + value + "; Path=/; " + lifetime +
           "Secure; HttpOnly; SameSite=Lax";
}

// Where a form may send the browser on: the points page or a game's sign-in address, nothing
// else (no other site, no other path).
std::string SafeNext(const std::string& next) {
    // regex_match has to cover the whole text, so a host in front or anything behind the token
    // fails and leads to the points page. Static, so the pattern is compiled once.
    static const std::regex kSignIn("/market/signin/[0-9a-f]{64}");
    return std::regex_match(next, kSignIn) ? next : SitePages::kAchievementsPath;
}

// Addresses are compared without case and surrounding spaces; one '@', a dotted domain, no
// spaces or control characters.
std::optional<std::string> NormalEmail(std::string_view given) {
    while (!given.empty() && given.front() == ' ')
        given.remove_prefix(1);
    while (!given.empty() && given.back() == ' ')
        given.remove_suffix(1);
    std::string email;
    for (char c : given) {
        // Without the cast, the bytes of a non-ASCII letter would be negative where char is
        // signed, and would be refused as control characters.
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f || c == '<' || c == '>' || c == '"')
            return std::nullopt;
        email.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    std::size_t at = email.find('@');
    if (email.size() > kMaxEmailLength || at == 0 || at == std::string::npos ||
        email.find('@', at + 1) != std::string::npos ||
        email.find('.', at + 2) == std::string::npos || email.back() == '.') {
        return std::nullopt;
    }
    return email;
}

// Characters of a UTF-8 text (continuation bytes not counted).
std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (char c : text)
        count += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    return count;
}

}  // namespace

// The configuration and the store are held by reference, so both must outlive the service.
MarketService::MarketService(const PointsConfig& config, PointsStore& store, Clock now)
    : config_(config),
      store_(store),
      now_(std::move(now)),
      hasher_(config.passwordOpsLimit, config.passwordMemoryKib),
      addressLimiter_(config.accountAddressLimit) {}

// The session is settled first, because the CSRF token is derived from it when there is one and
// from the visitor cookie otherwise. A form opened before signing in therefore no longer matches
// afterwards. A session cookie that the store does not find leaves the visit signed out.
MarketService::Visit MarketService::Open(const MarketRequest& request) {
    Visit visit;
    visit.text = &MarketText::For(request.acceptLanguage);
    HttpFields::Fields cookies = HttpFields::ParseCookies(request.cookies);
    std::string session = HttpFields::Get(cookies, kSessionCookie);
    if (IsToken(session)) {
        visit.session = store_.FindSession(SecureRandom::Sha256Hex(session), now_());
        if (visit.session)
            visit.sessionToken = session;
    }
    visit.visitorToken = HttpFields::Get(cookies, kVisitorCookie);
    if (!IsToken(visit.visitorToken)) {
        visit.visitorToken = SecureRandom::Hex(kTokenBytes);
        visit.newVisitor = true;
    }
    // The prefix makes this differ from the plain digest of the session token, under which the
    // store knows the session.
    visit.csrf = SecureRandom::Sha256Hex("csrf:" +
                                         (visit.session ? visit.sessionToken : visit.visitorToken));
    visit.form = HttpFields::ParseForm(request.body);
    return visit;
}

// A signed-in browser may lack the visitor cookie, since its token comes from the session. The
// lengths must be compared first, because CRYPTO_memcmp reads the same number of bytes from both
// sides; it takes equally long wherever they differ, so timing does not reveal how much of a guess
// was right.
bool MarketService::CsrfValid(const Visit& visit) {
    std::string given = HttpFields::Get(visit.form, "csrf");
    if ((!visit.session && visit.newVisitor) || given.size() != visit.csrf.size())
        return false;
    return CRYPTO_memcmp(given.data(), visit.csrf.data(), given.size()) == 0;
}

// Every page sets the visitor cookie that its forms' token depends on, when it is missing.
Reply MarketService::Answer(const Visit& visit, Reply reply) {
    if (visit.newVisitor && IsToken(visit.visitorToken))
        reply.headers.push_back({"Set-Cookie", CookieLine(kVisitorCookie, visit.visitorToken, "")});
    return reply;
}

Reply MarketService::Notice(const Visit& visit, int status, const char* title,
                            const char* message) {
    return Answer(visit, Reply::Html(status, SitePages::Message(*visit.text, title, message)));
}

Reply MarketService::Failure(const Visit& visit) {
    return Notice(visit, 500, visit.text->errorTitle, visit.text->errorMessage);
}

Reply MarketService::Forbidden(const Visit& visit) {
    return Notice(visit, 403, visit.text->forbiddenTitle, visit.text->forbiddenMessage);
}

// The page of a sign-in address that cannot link (any more).
Reply MarketService::Unusable(const Visit& visit, PointsStore::SignInResult result) {
    const MarketText& text = *visit.text;
    switch (result) {
        case PointsStore::SignInResult::Used:
        case PointsStore::SignInResult::Expired:
            return Notice(visit, 410, text.expiredTitle, text.expiredMessage);
        case PointsStore::SignInResult::Unknown:
            return Notice(visit, 404, text.unknownTitle, text.unknownMessage);
        // Callers deal with Usable and Linked themselves, so what arrives here is answered as a
        // server error.
        default:
            return Failure(visit);
    }
}

// The forms again, holding the address of a failed try when it is a well-formed one (which
// also bounds what the page repeats).
Reply MarketService::SignInAgain(const Visit& visit, const std::string& next, int status,
                                 const std::string& error) {
    const MarketText& text = *visit.text;
    std::string email = NormalEmail(HttpFields::Get(visit.form, "email")).value_or("");
    std::string page =
        next.rfind(kSignInPrefix, 0) == 0
            ? MarketPages::LinkSignInFirst(text, visit.csrf, next, error, email)
            : SitePages::Page(text, text.signInTitle,
                              MarketPages::SignIn(text, visit.csrf, next, error, email));
    return Answer(visit, Reply::Html(status, page));
}

// Both attempts are taken before the results are joined: with the calls inside one &&, a refused
// client address would leave the e-mail count untouched. The store is given milliseconds, so a
// limit of 5 a minute becomes one attempt per 60000 / 5 = 12000.
bool MarketService::Allowed(const std::string& address, const std::string& email) {
    const RateLimit& limit = config_.accountEmailLimit;
    bool addressAllowed = addressLimiter_.Allow(address);
    bool emailAllowed = store_.TakeAttempt("email:" + email, now_() * kMillisecondsPerSecond,
                                           kMillisecondsPerMinute / limit.perMinute, limit.burst);
    return addressAllowed && emailAllowed;
}

// A fresh session for every sign-in: a token that a browser held before (or that another site
// planted) never becomes signed in.
Reply MarketService::StartSession(const Visit& visit, std::int64_t accountId,
                                  const std::string& next) {
    std::string token = SecureRandom::Hex(kTokenBytes);
    const std::int64_t now = now_();
    // Replacing the cookie alone would leave the earlier session usable in the store by whoever
    // still holds its token.
    if (visit.session)
        store_.DeleteSession(SecureRandom::Sha256Hex(visit.sessionToken));
    // An empty token must not become a session, since its digest would be the same for everyone.
    if (token.empty() || !store_.CreateSession(SecureRandom::Sha256Hex(token), accountId, now,
                                               now + config_.sessionLifetimeSeconds)) {
        return Failure(visit);
    }
    // Not passed through Answer: from here on the form token comes from the new session, so the
    // visitor cookie is not needed.
    Reply reply = Reply::Redirect(next);
    reply.headers.push_back(
        {"Set-Cookie",
         CookieLine(kSessionCookie, token,
                    "Max-Age=" + std::to_string(config_.sessionLifetimeSeconds) + "; ")});
    return reply;
}

Reply MarketService::Login(const MarketRequest& request) {
    Visit visit = Open(request);
    if (!CsrfValid(visit))
        return Forbidden(visit);
    const MarketText& text = *visit.text;
    std::string next = SafeNext(HttpFields::Get(visit.form, "next"));
    // A malformed address is kept as typed instead of being refused, so the try still counts
    // against the limits and takes the same path as others.
    std::string email = NormalEmail(HttpFields::Get(visit.form, "email"))
                            .value_or(HttpFields::Get(visit.form, "email"));
    if (!Allowed(request.address, email))
        return SignInAgain(visit, next, 429, text.tooManyAttempts);
    std::string password = HttpFields::Get(visit.form, "password");
    std::optional<PointsStore::Account> account = store_.FindAccount(email);
    bool verified = false;
    // An unknown address also goes through the hasher and ends in the same message as a wrong
    // password, so that the reply does not tell which addresses are registered.
    if (account)
        verified = hasher_.Verify(account->passwordHash, password);
    else
        hasher_.VerifyNothing(password);
    if (!verified)
        return SignInAgain(visit, next, 422, text.wrongCredentials);
    return StartSession(visit, account->id, next);
}

// The cheap checks come first, so a mistyped address or a password of the wrong length uses up no
// attempt. The limit is taken before the hash, which is the costly step.
Reply MarketService::Register(const MarketRequest& request) {
    Visit visit = Open(request);
    if (!CsrfValid(visit))
        return Forbidden(visit);
    const MarketText& text = *visit.text;
    std::string next = SafeNext(HttpFields::Get(visit.form, "next"));
    std::optional<std::string> email = NormalEmail(HttpFields::Get(visit.form, "email"));
    std::string password = HttpFields::Get(visit.form, "password");
    std::size_t characters = CharacterCount(password);
    if (!email)
        return SignInAgain(visit, next, 422, text.badEmail);
    if (characters < kMinPasswordCharacters || characters > kMaxPasswordCharacters)
        return SignInAgain(visit, next, 422, text.badPassword);
    if (!Allowed(request.address, *email))
        return SignInAgain(visit, next, 429, text.tooManyAttempts);
    std::string hash = hasher_.Hash(password);
    if (hash.empty())
        return Failure(visit);
    // There is no separate look-up beforehand; an empty result is reported as an address that
    // cannot be registered.
    std::optional<std::int64_t> account = store_.CreateAccount(*email, hash, now_());
    if (!account)
        return SignInAgain(visit, next, 422, text.emailTaken);
    return StartSession(visit, *account, next);
}

Reply MarketService::Logout(const MarketRequest& request) {
    Visit visit = Open(request);
    if (!CsrfValid(visit))
        return Forbidden(visit);
    // Deleting the stored session makes a copy of the cookie useless too, which clearing it in
    // this browser alone would not do. Without a session the reply just clears the cookie.
    if (visit.session)
        store_.DeleteSession(SecureRandom::Sha256Hex(visit.sessionToken));
    Reply reply = Reply::Redirect(SitePages::kAchievementsPath);
    reply.headers.push_back({"Set-Cookie", CookieLine(kSessionCookie, "", "Max-Age=0; ")});
    return reply;
}

// Only checks the token, so the page can be opened and reloaded before the player confirms;
// ConfirmSignIn consumes it. A token that cannot be used is reported before anybody is asked to
// sign in.
Reply MarketService::SignInAddress(const MarketRequest& request, std::string_view token) {
    Visit visit = Open(request);
    const std::string path = kSignInPrefix + std::string(token);
    PointsStore::SignInResult state = store_.CheckSignIn(SecureRandom::Sha256Hex(token), now_());
    if (state != PointsStore::SignInResult::Usable)
        return Unusable(visit, state);
    if (!visit.session)
        return SignInAgain(visit, path, 200, "");
    return Answer(visit, Reply::Html(200, MarketPages::LinkConfirm(*visit.text, visit.csrf, path,
                                                                   visit.session->email)));
}

Reply MarketService::ConfirmSignIn(const MarketRequest& request, std::string_view token) {
    Visit visit = Open(request);
    if (!CsrfValid(visit))
        return Forbidden(visit);
    if (!visit.session)
        return SignInAgain(visit, kSignInPrefix + std::string(token), 403, "");
    // Decides anew whether the token works, because it may have expired or been used since the
    // page was shown.
    PointsStore::SignInResult result =
        store_.ConsumeSignIn(SecureRandom::Sha256Hex(token), visit.session->accountId, now_());
    if (result != PointsStore::SignInResult::Linked)
        return Unusable(visit, result);
    return Notice(visit, 200, visit.text->linkedTitle, visit.text->linkedMessage);
}

Reply MarketService::Achievements(const MarketRequest& request) {
    Visit visit = Open(request);
    const MarketText& text = *visit.text;
    if (!visit.session)
        return SignInAgain(visit, SitePages::kAchievementsPath, 200, "");
    auto linked = store_.LinkedGames(visit.session->accountId);
    auto credits = store_.Credits(visit.session->accountId);
    if (!linked || !credits)
        return Failure(visit);
    // The linked games in the order they were linked, then those unlinked since, each with
    // what it credited.
    std::vector<MarketPages::GameHistory> games;
    // Holds positions in `games` and not pointers, which would dangle when the vector grows.
    std::map<std::int64_t, std::size_t> byClient;
    for (const PointsStore::LinkedGame& game : *linked) {
        byClient[game.clientId] = games.size();
        games.push_back({game.clientId, game.linkedAt, {}});
    }
    for (const PointsStore::Credit& credit : *credits) {
        // try_emplace keeps the position of a known game and otherwise records the one the next
        // push_back fills. With games 7 and 9 linked, credits from 7, 4 and 4 go to position 0, to
        // a new position 2 and to 2 again.
        auto [entry, added] = byClient.try_emplace(credit.clientId, games.size());
        if (added)
            games.push_back({credit.clientId, 0, {}});
        games[entry->second].credits.push_back(credit);
    }
    return Answer(visit,
                  Reply::Html(200, MarketPages::Achievements(text, visit.csrf, visit.session->email,
                                                             config_.gameSlug, games)));
}

Reply MarketService::Unlink(const MarketRequest& request) {
    Visit visit = Open(request);
    if (!CsrfValid(visit))
        return Forbidden(visit);
    if (!visit.session)
        return SignInAgain(visit, SitePages::kAchievementsPath, 403, "");
    std::string game = HttpFields::Get(visit.form, "game");
    std::int64_t clientId = 0;
    auto read = std::from_chars(game.data(), game.data() + game.size(), clientId);
    // from_chars stops at the first character it cannot use, so comparing ptr with the end refuses
    // "12x"; an empty value gives an error code. The account is taken from the session, never from
    // the form.
    if (read.ec != std::errc() || read.ptr != game.data() + game.size() ||
        !store_.Unlink(visit.session->accountId, clientId)) {
        return Notice(visit, 404, visit.text->errorTitle, visit.text->errorMessage);
    }
    return Reply::Redirect(SitePages::kAchievementsPath);
}

Reply MarketService::Terms(const MarketRequest& request, const std::string& platformName) {
    return Reply::Html(200,
                       SitePages::Terms(MarketText::For(request.acceptLanguage), platformName));
}

Reply MarketService::Privacy(const MarketRequest& request, const std::string& platformName) {
    return Reply::Html(200,
                       SitePages::Privacy(MarketText::For(request.acceptLanguage), platformName));
}

Reply MarketService::Stylesheet() {
    // Browsers may reuse the stylesheet for 86400 seconds, one day, so a changed one can take that
    // long to reach a returning player.
    return {200,
            SitePages::Stylesheet(),
            "text/css; charset=utf-8",
            {{"Cache-Control", "max-age=86400"}, {"X-Content-Type-Options", "nosniff"}}};
}

}  // namespace pointsd
