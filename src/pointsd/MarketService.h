#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "pointsd/HttpFields.h"
#include "pointsd/MarketText.h"
#include "pointsd/PasswordHasher.h"
#include "pointsd/PointsConfig.h"
#include "pointsd/PointsStore.h"
#include "pointsd/RateLimiter.h"
#include "pointsd/Reply.h"

namespace pointsd {

// What the market's pages read of a browser's request.
struct MarketRequest {
    std::string cookies;
    std::string acceptLanguage;
    std::string address;
    // A form body, for the POST pages.
    std::string body;
};

// The web market: accounts (an e-mail address and an Argon2id password hash), sessions in
// cookies, the confirmed linking of a game through its one-time sign-in address, the points
// page and the terms and privacy pages. No GET changes anything stored. Every POST needs the
// CSRF token of its form, derived from the browser's session (or, before sign-in, its visitor
// cookie), so another site cannot post in the player's name.
class MarketService {
public:
    using Clock = std::function<std::int64_t()>;

    static constexpr const char* kSessionCookie = "__Host-session";
    static constexpr const char* kVisitorCookie = "__Host-visitor";

    MarketService(const PointsConfig& config, PointsStore& store, Clock now);

    Reply Achievements(const MarketRequest& request);
    Reply SignInAddress(const MarketRequest& request, std::string_view token);
    Reply ConfirmSignIn(const MarketRequest& request, std::string_view token);
    Reply Register(const MarketRequest& request);
    Reply Login(const MarketRequest& request);
    Reply Logout(const MarketRequest& request);
    Reply Unlink(const MarketRequest& request);
    Reply Terms(const MarketRequest& request, const std::string& platformName);
    Reply Privacy(const MarketRequest& request, const std::string& platformName);
    static Reply Stylesheet();

private:
    // One browser's request as the market sees it.
    struct Visit {
        const MarketText* text = nullptr;
        std::optional<PointsStore::Session> session;
        std::string sessionToken;
        std::string visitorToken;
        // No visitor cookie came: a new one is set, and no form can have been filled.
        bool newVisitor = false;
        std::string csrf;
        HttpFields::Fields form;
    };

    Visit Open(const MarketRequest& request);
    static bool CsrfValid(const Visit& visit);
    static Reply Answer(const Visit& visit, Reply reply);
    static Reply Notice(const Visit& visit, int status, const char* title, const char* message);
    static Reply Failure(const Visit& visit);
    static Reply Forbidden(const Visit& visit);
    static Reply Unusable(const Visit& visit, PointsStore::SignInResult result);
    Reply SignInAgain(const Visit& visit, const std::string& next, int status,
                      const std::string& error);
    Reply StartSession(const Visit& visit, std::int64_t accountId, const std::string& next);
    // Takes an attempt for the client address (counted by this server) and for the e-mail
    // address (counted in the database, so every server shares the count).
    bool Allowed(const std::string& address, const std::string& email);

    const PointsConfig& config_;
    PointsStore& store_;
    Clock now_;
    PasswordHasher hasher_;
    RateLimiter addressLimiter_;
};

}  // namespace pointsd
