#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// One answer of the server as a browser sees it.
struct WebPage {
    int status = 0;
    std::string head;
    std::string body;

    // The first value of a header field ("" when absent); names without case.
    std::string Header(const std::string& name) const;
    std::vector<std::string> SetCookies() const;
    // The value of the first hidden "csrf" field of the page's forms.
    std::string Csrf() const;
};

// A browser for the market's pages over HTTPS to 127.0.0.1: keeps the cookies it is given
// (and sends them back), speaks a language, posts forms. Each request is a new connection.
class MarketBrowser {
public:
    using Fields = std::vector<std::pair<std::string, std::string>>;

    explicit MarketBrowser(int port, std::string acceptLanguage = "en");

    WebPage Get(const std::string& path);
    WebPage Post(const std::string& path, const Fields& fields);
    // Posts `fields` with the CSRF token of the page loaded last.
    WebPage Submit(const std::string& path, Fields fields);
    // A request that leaves this browser's cookies as they are (safe from several threads).
    WebPage Send(int port, const std::string& method, const std::string& path,
                 const std::string& body) const;

    void UsePort(int port) { port_ = port; }
    std::map<std::string, std::string> cookies;
    WebPage last;

private:
    WebPage Keep(WebPage page);

    int port_;
    std::string acceptLanguage_;
};

std::string FormEncode(const MarketBrowser::Fields& fields);

// What a player does with a game's one-time sign-in address: opens it, creates an account
// there and confirms the link. The HTTP status of the confirmation (0 when a step before failed).
int RegisterAndLink(int port, const std::string& signInUrl);

}  // namespace testing_support
