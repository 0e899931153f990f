/*
 * Tests the market's pages and the client API together against a running pointsd server that each
 * test gets for itself. MarketBrowser objects, each with its own cookies, play the players, while
 * Call and the helpers built on it play the game with its API key. Submit sends the token of the
 * page loaded last, so tests load a page before they submit a form. Link joins both sides: it
 * takes an address from the API and confirms it in a browser. Advance moves the server's clock, so
 * expiry and entry dates need no waiting. MarketLimitTest runs the same fixture with tight attempt
 * limits.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <optional>

#include "MarketBrowser.h"
#include "RunningPointsd.h"
#include "platform/net/HttpClient.h"

namespace {

using platform::HttpClient;
using platform::HttpRequest;
using platform::HttpResponse;
using testing_support::MarketBrowser;
using testing_support::PollUntil;
using testing_support::RunningPointsd;
using testing_support::WebPage;

constexpr const char* kPassword = "correct horse battery";

pointsd::PointsConfig MarketConfig() {
    pointsd::PointsConfig config;
    // Achievement 1000 is worth 10 points and 1001 is worth 30; the balances expected in the tests
    // follow from these two values.
    config.achievements = {{1000, 0, 0, 10}, {1001, 0, 0, 30}};
    // The cheapest Argon2id cost: the tests check the rules, not the hash's strength.
    config.passwordOpsLimit = 1;
    config.passwordMemoryKib = 8;
    // The second number is how many attempts are allowed. 100 keeps ordinary tests clear of the
    // 429 answers that MarketLimitTest provokes with 3 and 6.
    config.accountAddressLimit = {1, 100};
    config.accountEmailLimit = {1, 100};
    return config;
}

// The market through a running server: browsers for the pages, the client API for the game.
class MarketTest : public ::testing::Test {
protected:
    // The server takes its settings at construction, so a derived fixture has to pass its own
    // config here; changing it in a constructor body would be too late. The client needs the
    // server's CA file before its first HTTPS call.
    explicit MarketTest(pointsd::PointsConfig config = MarketConfig()) : server(config) {
        client.SetCaBundle(server.CaFile());
    }

    // Each call returns a browser with no cookies, which the server sees as a new visitor.
    MarketBrowser Browser(const std::string& language = "en") {
        return MarketBrowser(server.Port(), language);
    }
    // Blocks until the answer is there: PollUntil drives the client, whose callback fills result.
    // Callers check the status themselves, since several tests expect a refusal.
    HttpResponse Call(HttpRequest::Method method, const std::string& endpoint,
                      const std::string& key, const std::string& body = "") {
        HttpRequest request{method,
                            server.ApiBase() + "/pinball/" + endpoint + "/",
                            {{"Authorization", "Token " + key}},
                            body};
        std::optional<HttpResponse> result;
        client.Send(std::move(request), [&](const HttpResponse& r) { result = r; });
        EXPECT_TRUE(PollUntil(client, [&] { return result.has_value(); }));
        // Without an answer the test has already failed above; the fallback avoids reading an
        // empty optional.
        return result.value_or(HttpResponse{"no answer", 0, ""});
    }
    std::string NewKey() {
        HttpResponse r = Call(HttpRequest::Method::Post, "getId", "");
        // at() throws when the field is missing, so a failed getId ends the test here instead of
        // passing on an empty key.
        return nlohmann::json::parse(r.body).at("client_api_key").get<std::string>();
    }
    // The path of a fresh one-time sign-in address of the game with this key.
    std::string SignInPath(const std::string& key) {
        std::string url =
            nlohmann::json::parse(Call(HttpRequest::Method::Post, "getOtt", key).body).at("url");
        // getOtt returns a full URL. Dropping as many characters as the server's base URL has
        // leaves the path, which is what MarketBrowser puts in its request line and what the
        // page's next field holds.
        return url.substr(server.Url("").size());
    }
    bool Connected(const std::string& key) {
        return nlohmann::json::parse(Call(HttpRequest::Method::Get, "getAccountInfo", key).body)
            .at("is_connected");
    }
    // Works for an unlinked game too: the points wait on the server until sendAchievements
    // succeeds.
    void Earn(const std::string& key, int achievement) {
        EXPECT_EQ(Call(HttpRequest::Method::Post, "addAchievement", key,
                       "{\"achievement_master_id\":" + std::to_string(achievement) + "}")
                      .status,
                  200);
    }
    // A browser signed in to a new account.
    MarketBrowser Registered(const std::string& email) {
        // The first GET fetches the visitor cookie and a form token; without them the registration
        // would be refused with 403. The returned browser remembers the registration's answer as
        // its last page, so load a page before the next Submit.
        MarketBrowser browser = Browser();
        browser.Get("/games/achievements");
        WebPage page =
            browser.Submit("/market/register", {{"email", email}, {"password", kPassword}});
        EXPECT_EQ(page.status, 303) << page.body;
        return browser;
    }
    // Links the game through its sign-in address in a signed-in browser.
    void Link(MarketBrowser& browser, const std::string& key) {
        // Takes a new address each time, because an address links once. The GET is not only a
        // check: it loads the token that the confirming POST sends.
        std::string path = SignInPath(key);
        EXPECT_EQ(browser.Get(path).status, 200);
        EXPECT_EQ(browser.Submit(path, {}).status, 200) << browser.last.body;
    }

    // Declared before client, so the client is destroyed first, while the server is still there.
    RunningPointsd server;
    HttpClient client;
};

TEST_F(MarketTest, RegisterSignOutAndSignInAgain) {
    MarketBrowser browser = Browser();
    WebPage page = browser.Get("/games/achievements");
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("action=\"/market/register\""), std::string::npos);
    page = browser.Submit("/market/register",
                          {{"email", " Player@Example.COM "}, {"password", kPassword}});
    EXPECT_EQ(page.status, 303);
    // No next field was sent, so the redirect goes to the default page.
    EXPECT_EQ(page.Header("Location"), "/games/achievements");
    page = browser.Get("/games/achievements");
    EXPECT_NE(page.body.find("player@example.com"), std::string::npos) << "normalised address";
    EXPECT_NE(page.body.find("0 points"), std::string::npos);

    // The token comes from the signed-in page loaded just before; a token fetched before
    // registering would belong to another state of the browser.
    EXPECT_EQ(browser.Submit("/market/logout", {}).status, 303);
    page = browser.Get("/games/achievements");
    EXPECT_EQ(page.body.find("player@example.com"), std::string::npos);
    EXPECT_NE(page.body.find("action=\"/market/login\""), std::string::npos);

    struct Case {
        const char* email;
        const char* password;
        int status;
    };
    // A wrong password and an unknown address get the same answer.
    for (Case c :
         {Case{"player@example.com", "wrong password", 422},
          Case{"nobody@example.com", kPassword, 422}, Case{"PLAYER@example.com", kPassword, 303}}) {
        // Loads a sign-in form afresh for each try, as the answer to the previous one has replaced
        // the remembered page.
        browser.Get("/games/achievements");
        // Another site as the place to go next is not followed.
        page = browser.Submit(
            "/market/login",
            {{"email", c.email}, {"password", c.password}, {"next", "https://elsewhere.example/"}});
        EXPECT_EQ(page.status, c.status) << c.email << " " << c.password;
        if (c.status == 422) {
            EXPECT_NE(page.body.find("Wrong e-mail address or password."), std::string::npos);
        }
    }
    // page still holds the answer to the last case, the successful sign-in. Its next named another
    // site, and the redirect falls back to the default page.
    EXPECT_EQ(page.Header("Location"), "/games/achievements");
    EXPECT_NE(browser.Get("/games/achievements").body.find("player@example.com"),
              std::string::npos);
}

TEST_F(MarketTest, RegistrationRefusesBadInputAndATakenAddress) {
    // The returned browser is dropped at once; only the account on the server matters for the two
    // taken cases.
    Registered("taken@example.com");
    struct Case {
        const char* email;
        const char* password;
        const char* error;
    };
    // The bad values differ in one point each: no '@', two of them, a password of 5 characters
    // where 8 are needed, and an address in use. TAKEN@ with another password shows that addresses
    // are compared after normalising and that the password plays no part.
    for (Case c : {Case{"not-an-address", kPassword, "Enter a valid e-mail address."},
                   Case{"a@b@example.com", kPassword, "Enter a valid e-mail address."},
                   Case{"x@example.com", "short", "The password must have 8 to 128"},
                   Case{"taken@example.com", kPassword, "cannot be registered"},
                   Case{"TAKEN@example.com", "another password", "cannot be registered"}}) {
        // A new browser for each case, so the cookie check below cannot be affected by an earlier
        // one.
        MarketBrowser browser = Browser();
        browser.Get("/games/achievements");
        WebPage page =
            browser.Submit("/market/register", {{"email", c.email}, {"password", c.password}});
        EXPECT_EQ(page.status, 422) << c.email;
        EXPECT_NE(page.body.find(c.error), std::string::npos) << c.email;
        // A refused registration must not leave the browser signed in.
        EXPECT_EQ(browser.cookies.count("__Host-session"), 0u) << c.email;
    }
}

TEST_F(MarketTest, CookiesAreHostOnlySecureHttpOnlyAndSameSite) {
    MarketBrowser browser = Browser();
    WebPage page = browser.Get("/games/achievements");
    // A first visit sets the visitor cookie alone; a session cookie comes only with signing in or
    // registering.
    ASSERT_EQ(page.SetCookies().size(), 1u);
    EXPECT_EQ(page.SetCookies()[0].find("__Host-visitor="), 0u);
    page =
        browser.Submit("/market/register", {{"email", "one@example.com"}, {"password", kPassword}});
    ASSERT_EQ(page.SetCookies().size(), 1u);
    const std::string session = page.SetCookies()[0];
    EXPECT_EQ(session.find("__Host-session="), 0u) << session;
    // Browsers accept a __Host- cookie only if it is Secure, has Path=/ and carries no Domain, so
    // losing one of these would break sign-in in a real browser. 604800 seconds are 7 days.
    for (const char* attribute :
         {"; Path=/", "; Secure", "; HttpOnly", "; SameSite=Lax", "; Max-Age=604800"}) {
        EXPECT_NE(session.find(attribute), std::string::npos) << session << " lacks " << attribute;
    }
    EXPECT_EQ(session.find("Domain"), std::string::npos);
    page = browser.Get("/games/achievements");
    EXPECT_TRUE(page.SetCookies().empty()) << "a known browser gets no new cookie";
    EXPECT_NE(page.Header("Content-Security-Policy").find("default-src 'none'"), std::string::npos);
    EXPECT_EQ(page.Header("Cache-Control"), "no-store");
    page = browser.Submit("/market/logout", {});
    ASSERT_EQ(page.SetCookies().size(), 1u);
    // Removal needs the same name and path as the cookie it replaces; the empty value is also what
    // makes MarketBrowser drop it.
    EXPECT_EQ(page.SetCookies()[0].find("__Host-session=; Path=/; Max-Age=0"), 0u);
}

// A session cookie the server did not issue for this sign-in never becomes signed in, and a
// signed-out session stays dead even if the browser (or a thief) still has it.
TEST_F(MarketTest, SessionsCannotBeFixedOrReusedAfterSignOut) {
    MarketBrowser browser = Browser();
    const std::string planted(64, 'a');
    // Set before the first request, as if someone else had placed a known value in the browser. If
    // registering kept that value, whoever placed it would share the session.
    browser.cookies["__Host-session"] = planted;
    browser.Get("/games/achievements");
    browser.Submit("/market/register", {{"email", "one@example.com"}, {"password", kPassword}});
    ASSERT_NE(browser.cookies["__Host-session"], planted);
    // Copied before signing out, because the sign-out answer makes this browser erase its cookie.
    const std::string issued = browser.cookies["__Host-session"];
    browser.Get("/games/achievements");
    browser.Submit("/market/logout", {});
    // A separate browser presents the old value, so the test shows that the server ended the
    // session and not merely that the cookie was removed.
    MarketBrowser thief = Browser();
    thief.cookies["__Host-session"] = issued;
    EXPECT_EQ(thief.Get("/games/achievements").body.find("one@example.com"), std::string::npos);
}

TEST_F(MarketTest, EveryFormNeedsItsCsrfToken) {
    std::string key = NewKey();
    MarketBrowser player = Registered("one@example.com");
    // A second account supplies a token that is genuine but belongs to another session.
    MarketBrowser other = Registered("two@example.com");
    std::string signIn = SignInPath(key);
    player.Get(signIn);
    const std::string token = player.last.Csrf();
    other.Get("/games/achievements");
    const std::string othersToken = other.last.Csrf();
    ASSERT_FALSE(token.empty());
    // If both tokens were equal, the foreign-token case below would send the right one and prove
    // nothing.
    ASSERT_NE(token, othersToken);
    struct Form {
        std::string path;
        MarketBrowser::Fields fields;
    };
    // The market's posting forms, with well-formed fields, so that a missing or wrong token is
    // what gets them refused. With four bad tokens and one stranger for each, the five forms give
    // 25 refusals.
    const Form forms[] = {
        {"/market/register", {{"email", "three@example.com"}, {"password", kPassword}}},
        {"/market/login", {{"email", "one@example.com"}, {"password", kPassword}}},
        {"/market/logout", {}},
        {"/market/unlink", {{"game", "1"}}},
        {signIn, {}},
    };
    for (const Form& form : forms) {
        // In order: no csrf field at all, an empty one, a token of 64 zeros, and the other
        // player's real token.
        for (const std::optional<std::string>& csrf :
             {std::optional<std::string>{}, std::optional<std::string>{""},
              std::optional<std::string>{std::string(64, '0')},
              std::optional<std::string>{othersToken}}) {
            // Copied for each round, otherwise the csrf fields of earlier rounds would pile up.
            MarketBrowser::Fields fields = form.fields;
            if (csrf)
                fields.push_back({"csrf", *csrf});
            // Uses Post because Submit would add the player's valid token.
            WebPage page = player.Post(form.path, fields);
            EXPECT_EQ(page.status, 403) << form.path << " with " << csrf.value_or("(none)");
        }
        // A browser without any cookie (another site's form) is refused too.
        MarketBrowser stranger = Browser();
        MarketBrowser::Fields fields = form.fields;
        // This is the player's real token. Without the player's cookies it is refused, which shows
        // that a token is bound to the browser it was issued to.
        fields.push_back({"csrf", token});
        EXPECT_EQ(stranger.Post(form.path, fields).status, 403) << form.path;
    }
    // From here on the test checks that the refused posts had no effect: the logout did not sign
    // the player out, the sign-in address did not link the game, and no account was registered.
    EXPECT_NE(player.Get("/games/achievements").body.find("one@example.com"), std::string::npos)
        << "still signed in";
    EXPECT_FALSE(Connected(key));
    MarketBrowser check = Browser();
    check.Get("/games/achievements");
    // The password is the one the refused registration carried, so 422 can only mean that the
    // account does not exist.
    EXPECT_EQ(
        check.Submit("/market/login", {{"email", "three@example.com"}, {"password", kPassword}})
            .status,
        422)
        << "no account was registered";
}

TEST_F(MarketTest, TheSignInAddressAsksAndLinksOnlyOnAConfirmingPost) {
    std::string key = NewKey();
    std::string path = SignInPath(key);
    MarketBrowser browser = Browser();
    // A preview, a prefetch or the player opening it twice: nothing changes.
    for (int i = 0; i < 3; ++i) {
        WebPage page = browser.Get(path);
        EXPECT_EQ(page.status, 200);
        EXPECT_NE(page.body.find("Link this game to your account?"), std::string::npos);
        // The page names itself as the place to go next, which is how registering from it can lead
        // back to it.
        EXPECT_NE(page.body.find("name=\"next\" value=\"" + path + "\""), std::string::npos);
    }
    EXPECT_FALSE(Connected(key));
    // Submit sends the token of the page just loaded, so this 403 comes from not being signed in
    // and not from the token check.
    EXPECT_EQ(browser.Submit(path, {}).status, 403) << "signed out, so nothing to link to";
    EXPECT_FALSE(Connected(key));

    // Registering from the address comes back to it, still asking.
    browser.Get(path);
    WebPage page =
        browser.Submit("/market/register",
                       {{"email", "one@example.com"}, {"password", kPassword}, {"next", path}});
    // A path on the server itself is followed as next, unlike the foreign site in the sign-in
    // test.
    EXPECT_EQ(page.Header("Location"), path);
    // Registering with the address as next does not link by itself: the page has to be loaded
    // again and its form confirmed.
    page = browser.Get(path);
    EXPECT_NE(page.body.find("Link this game"), std::string::npos);
    EXPECT_NE(page.body.find("one@example.com"), std::string::npos);
    EXPECT_FALSE(Connected(key));

    page = browser.Submit(path, {});
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("Game linked"), std::string::npos);
    EXPECT_TRUE(Connected(key));
    EXPECT_EQ(browser.Get(path).status, 410);
    // Loads a page with a valid token for the signed-in session, so that the repeated POST fails
    // because the address is used (410) and not because of its token (403).
    browser.Get("/games/achievements");
    EXPECT_EQ(browser.Submit(path, {}).status, 410) << "used once";
}

TEST_F(MarketTest, ExpiredAndUnknownAddressesKeepTheirPages) {
    std::string key = NewKey();
    std::string path = SignInPath(key);
    MarketBrowser browser = Registered("one@example.com");
    // Loaded while the address is still valid, to have a token for the POST after the clock has
    // moved.
    browser.Get(path);
    // Puts the expiry between loading the form and sending it, so the confirming POST has to check
    // the age itself.
    server.Advance(301);
    WebPage page = browser.Submit(path, {});
    EXPECT_EQ(page.status, 410);
    EXPECT_NE(page.body.find("Link expired"), std::string::npos);
    EXPECT_EQ(browser.Get(path).status, 410);
    // An address that was never issued gets 404 and its own text, distinct from the 410 of an
    // expired one.
    page = browser.Get("/market/signin/" + std::string(64, '0'));
    EXPECT_EQ(page.status, 404);
    EXPECT_NE(page.body.find("Unknown link"), std::string::npos);
    EXPECT_FALSE(Connected(key));
}

TEST_F(MarketTest, SentPointsReachOnlyTheLinkedAccountUntilTheGameIsUnlinked) {
    std::string key = NewKey();
    MarketBrowser player = Registered("one@example.com");
    MarketBrowser other = Registered("two@example.com");
    Earn(key, 1000);
    Earn(key, 1001);
    // Sending is refused while the game is unlinked, but nothing is lost: these 40 points are part
    // of the 50 seen after linking.
    EXPECT_EQ(Call(HttpRequest::Method::Post, "sendAchievements", key).status, 403);
    Link(player, key);
    // Moves the clock so that the next entry carries a later minute than the first two.
    server.Advance(60);
    Earn(key, 1000);
    EXPECT_EQ(Call(HttpRequest::Method::Post, "sendAchievements", key).status, 200);

    WebPage page = player.Get("/games/achievements");
    // 10 + 30 + 10 points. The angle brackets pin the whole number: a bare "0 points" would also
    // be found inside "50 points".
    EXPECT_NE(page.body.find(">50 points<"), std::string::npos) << page.body;
    EXPECT_NE(page.body.find("Points video watched"), std::string::npos);
    EXPECT_NE(page.body.find("2024-05-03 10:01 UTC"), std::string::npos) << "dates of the entries";
    EXPECT_EQ(other.Get("/games/achievements").body.find("Game played"), std::string::npos);
    EXPECT_NE(other.last.body.find(">0 points<"), std::string::npos);

    // Only the linking account can unlink; afterwards the points stay and sending stops.
    other.Get("/games/achievements");
    // The token is valid for this browser, so 404 shows that the game is looked up among the
    // account's own links.
    EXPECT_EQ(other.Submit("/market/unlink", {{"game", "1"}}).status, 404);
    EXPECT_TRUE(Connected(key));
    page = player.Get("/games/achievements");
    std::size_t game = page.body.find("name=\"game\" value=\"");
    ASSERT_NE(game, std::string::npos);
    // 19 is the length of the marker name="game" value=", so the id runs from there to the next
    // quote. It is read from the page because the player's form supplies it.
    std::string id = page.body.substr(game + 19, page.body.find('"', game + 19) - game - 19);
    EXPECT_EQ(player.Submit("/market/unlink", {{"game", id}}).status, 303);
    EXPECT_FALSE(Connected(key));
    // The same refusal as before linking, while the balance already credited to the account stays.
    EXPECT_EQ(Call(HttpRequest::Method::Post, "sendAchievements", key).status, 403);
    page = player.Get("/games/achievements");
    EXPECT_NE(page.body.find(">50 points<"), std::string::npos);
    EXPECT_NE(page.body.find("no longer linked"), std::string::npos);
}

TEST_F(MarketTest, TheLanguageFollowsAcceptLanguage) {
    struct Case {
        const char* acceptLanguage;
        const char* lang;
    };
    // A tag without a weight counts as 1, so en-US beats ja;q=0.9, while 0.8 beats 0.2 regardless
    // of order. Case and region are ignored, languages without pages fall back to English, and jav
    // shows that a mere prefix ja is not enough.
    const Case cases[] = {{"ja", "ja"},
                          {"ja-JP,en;q=0.5", "ja"},
                          {"JA-jp", "ja"},
                          {"en;q=0.2, ja;q=0.8", "ja"},
                          {"en-US,ja;q=0.9", "en"},
                          {"fr-FR,de;q=0.9", "en"},
                          {"", "en"},
                          {"jav", "en"}};
    for (const Case& c : cases) {
        for (const char* path : {"/games/achievements", "/terms/android.html?isWebview=1",
                                 "/privacy_policy/ios.html?isWebview=1"}) {
            // A new browser for each request, so no cookie from an earlier one can influence the
            // language. The query string must not keep the path from being found.
            WebPage page = Browser(c.acceptLanguage).Get(path);
            EXPECT_EQ(page.status, 200) << path;
            EXPECT_NE(page.body.find(std::string("<html lang=\"") + c.lang + "\">"),
                      std::string::npos)
                << c.acceptLanguage << " " << path;
        }
    }
    // Checks translated text as well, since a lang attribute alone could sit on an English page.
    EXPECT_NE(Browser("ja").Get("/privacy_policy/android.html").body.find("プライバシーポリシー"),
              std::string::npos);
}

// Phone pages: a viewport, the server's own stylesheet, nothing from elsewhere, small.
TEST_F(MarketTest, PagesArePhoneSizedSelfContainedAndSmall) {
    std::string key = NewKey();
    MarketBrowser browser = Registered("one@example.com");
    // 40 entries of 10 points give 400 for this first game. They are earned before the link and
    // sent after it.
    for (int i = 0; i < 40; ++i)
        Earn(key, 1000);
    Link(browser, key);
    Call(HttpRequest::Method::Post, "sendAchievements", key);
    for (const char* language : {"en", "ja"}) {
        MarketBrowser reader = Browser(language);
        // A browser's language is fixed when it is built, so a second one borrows the session
        // cookies to see the same signed-in page in another language.
        reader.cookies = browser.cookies;
        for (const char* path : {"/games/achievements", "/terms/ios.html",
                                 "/privacy_policy/ios.html", "/market/signin/0000"}) {
            WebPage page = reader.Get(path);
            EXPECT_LT(page.body.size(), 20u * 1024) << path;
            EXPECT_NE(page.body.find("name=\"viewport\""), std::string::npos) << path;
            EXPECT_NE(page.body.find("href=\"/market/style.css\""), std::string::npos) << path;
            // Stricter than checking links: the text http may not occur anywhere in the page,
            // visible text included.
            EXPECT_EQ(page.body.find("http"), std::string::npos) << path << ": no external asset";
        }
    }
    // Eight games of forty entries each: the page lists the latest entries only.
    for (int game = 0; game < 7; ++game) {
        // Each key stands for a separate game, which is why each needs its own address and link.
        std::string more = NewKey();
        for (int i = 0; i < 40; ++i)
            Earn(more, 1000);
        Link(browser, more);
        Call(HttpRequest::Method::Post, "sendAchievements", more);
    }
    WebPage full = browser.Get("/games/achievements");
    // The same limit as before must hold with 320 entries on the account, which works because
    // older ones are left out of the list but not out of the balance.
    EXPECT_LT(full.body.size(), 20u * 1024);
    EXPECT_NE(full.body.find(">3200 points<"), std::string::npos) << "the balance counts them all";
    EXPECT_NE(full.body.find("Older entries are not shown."), std::string::npos);
    EXPECT_NE(full.body.find("Game 8"), std::string::npos);

    WebPage css = browser.Get("/market/style.css");
    EXPECT_EQ(css.status, 200);
    // Browsers ignore a stylesheet served under another type in standards mode, so the header
    // matters as much as the content.
    EXPECT_EQ(css.Header("Content-Type"), "text/css; charset=utf-8");
    EXPECT_LT(css.body.size(), 4096u);
}

TEST_F(MarketTest, AddressesAreShownEscaped) {
    MarketBrowser browser = Registered("o'neil&co@example.com");
    WebPage page = browser.Get("/games/achievements");
    // Both characters are allowed in an address but have a meaning in HTML: & starts an entity and
    // ' can end an attribute value.
    EXPECT_NE(page.body.find("o&#39;neil&amp;co@example.com"), std::string::npos);
    EXPECT_EQ(page.body.find("o'neil&co"), std::string::npos);
    MarketBrowser attacker = Browser();
    attacker.Get("/games/achievements");
    // Here the address is refused at registration, so escaping on output is not the only barrier.
    // The GET before it supplies the token, without which the answer would be 403.
    EXPECT_EQ(attacker
                  .Submit("/market/register", {{"email", "<script>alert(1)</script>@example.com"},
                                               {"password", kPassword}})
                  .status,
              422);
}

TEST_F(MarketTest, PasswordsAndSessionsAreNotStoredOrLoggedInTheClear) {
    ::testing::internal::CaptureStderr();
    // Registering inside the capture covers the moment when the password is handled and the
    // session is issued.
    MarketBrowser browser = Registered("one@example.com");
    std::string log = ::testing::internal::GetCapturedStderr();
    std::ifstream file(server.DatabaseFile(), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string stored((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // With SQLite's write-ahead log, recent commits may still be in the -wal file only, so both
    // files are searched. If there is none, the stream adds nothing.
    std::ifstream wal(server.DatabaseFile() + "-wal", std::ios::binary);
    stored.append(std::istreambuf_iterator<char>(wal), std::istreambuf_iterator<char>());
    // Proves that the bytes read do contain the account's password hash; otherwise finding no
    // secret could simply mean that nothing was read.
    EXPECT_NE(stored.find("$argon2id$"), std::string::npos);
    for (const std::string& secret : {std::string(kPassword), browser.cookies["__Host-session"]}) {
        EXPECT_EQ(stored.find(secret), std::string::npos);
        EXPECT_EQ(log.find(secret), std::string::npos);
    }
}

class MarketLimitTest : public MarketTest {
protected:
    // Static because it runs before the base class is constructed, when there is no object yet to
    // call it on.
    static pointsd::PointsConfig Limited() {
        pointsd::PointsConfig config = MarketConfig();
        config.accountEmailLimit = {1, 3};
        config.accountAddressLimit = {1, 6};
        return config;
    }
    MarketLimitTest() : MarketTest(Limited()) {}
};

// Attempts are counted per e-mail address and per client address, right or wrong.
TEST_F(MarketLimitTest, SignInAttemptsAreLimitedPerAccountAndPerAddress) {
    Registered("one@example.com");  // one attempt for the account and the address
    struct Case {
        const char* email;
        const char* password;
        int status;
    };
    // one@ has used 1 attempt by registering and 2 wrong ones, so even the right password is then
    // refused. That refusal still counts for the client address: 1 + 3 + 2 = 6, so three@ is
    // refused on its very first attempt.
    const Case cases[] = {
        {"one@example.com", "wrong password", 422}, {"one@example.com", "wrong password", 422},
        {"one@example.com", kPassword, 429},  // the account's three are used
        {"two@example.com", "wrong password", 422}, {"two@example.com", "wrong password", 422},
        {"three@example.com", kPassword, 429},  // the address's six are used
    };
    for (const Case& c : cases) {
        // A new browser for each attempt shows that dropping the cookies does not reset the
        // counts.
        MarketBrowser browser = Browser();
        browser.Get("/games/achievements");
        WebPage page =
            browser.Submit("/market/login", {{"email", c.email}, {"password", c.password}});
        EXPECT_EQ(page.status, c.status) << c.email;
        if (c.status == 429) {
            EXPECT_NE(page.body.find("Too many attempts"), std::string::npos);
        }
    }
}

}  // namespace
