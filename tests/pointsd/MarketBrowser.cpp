/*
 * Builds HTTP/1.1 requests as text, sends each over its own TLS connection and cuts the answer
 * into status, head and body. Get and Post pass through Send and then Keep, which updates the
 * cookies and remembers the page. Submit takes its CSRF token from that remembered page, so the
 * page with the form has to be loaded before it. RegisterAndLink strings these calls together for
 * a new account.
 */
#include "MarketBrowser.h"

#include <atomic>
#include <cctype>

#include "RawConnection.h"

namespace testing_support {
namespace {

std::string Lower(std::string text) {
    // The inner cast matters: std::tolower is undefined for negative values, which a plain char
    // can hold for bytes above 0x7F.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Every value of one header field, in order.
std::vector<std::string> Values(const std::string& head, const std::string& name) {
    std::vector<std::string> values;
    // The first CRLF ends the status line, so fields start after it; a head without CRLF gives an
    // empty list.
    std::size_t line = head.find("\r\n");
    while (line != std::string::npos && line + 2 < head.size()) {
        std::size_t start = line + 2;
        std::size_t end = head.find("\r\n", start);
        std::string field = head.substr(start, end == std::string::npos ? end : end - start);
        std::size_t colon = field.find(':');
        if (colon != std::string::npos && Lower(field.substr(0, colon)) == Lower(name)) {
            // A field with nothing but spaces after its colon still counts as present, with an
            // empty value.
            std::size_t value = field.find_first_not_of(' ', colon + 1);
            values.push_back(value == std::string::npos ? "" : field.substr(value));
        }
        line = end;
    }
    return values;
}

}  // namespace

std::string WebPage::Header(const std::string& name) const {
    std::vector<std::string> values = Values(head, name);
    return values.empty() ? "" : values.front();
}

std::vector<std::string> WebPage::SetCookies() const {
    return Values(head, "Set-Cookie");
}

std::string WebPage::Csrf() const {
    // Matches literal text, so value must follow name directly; the token is returned as it stands
    // in the HTML, without unescaping.
    const std::string marker = "name=\"csrf\" value=\"";
    std::size_t at = body.find(marker);
    if (at == std::string::npos)
        return "";
    at += marker.size();
    return body.substr(at, body.find('"', at) - at);
}

std::string FormEncode(const MarketBrowser::Fields& fields) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty())
            body += '&';
        for (const std::string* part : {&name, &value}) {
            // Unsigned keeps both kHex indexes within 0 to 15: '@' is 0x40 and gives %40. A space
            // becomes %20, not '+'.
            for (unsigned char c : *part) {
                if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
                    body += static_cast<char>(c);
                } else {
                    body += '%';
                    body += kHex[c >> 4];
                    body += kHex[c & 15];
                }
            }
            // Compares addresses, not text, so a name equal to its value still gets exactly one
            // '='.
            if (part == &name)
                body += '=';
        }
    }
    return body;
}

MarketBrowser::MarketBrowser(int port, std::string acceptLanguage)
    : port_(port), acceptLanguage_(std::move(acceptLanguage)) {}

WebPage MarketBrowser::Send(int port, const std::string& method, const std::string& path,
                            const std::string& body) const {
    std::string request = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                          "Connection: close\r\nAccept-Language: " + acceptLanguage_ + "\r\n";
    std::string cookieLine;
    for (const auto& [name, value] : cookies)
        cookieLine += (cookieLine.empty() ? "" : "; ") + name + "=" + value;
    if (!cookieLine.empty())
        request += "Cookie: " + cookieLine + "\r\n";
    if (method == "POST") {
        request += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                   std::to_string(body.size()) + "\r\n";
    }
    request += "\r\n" + body;
    RawConnection connection(port, RawConnection::Tls::Handshake);
    WebPage page;
    // A failed connection or send yields the default page with status 0, which no expected status
    // matches.
    if (!connection.Ready() || !connection.Send(request))
        return page;
    std::string answer = connection.Answer();
    std::size_t split = answer.find("\r\n\r\n");
    page.status = StatusOf(answer);
    page.head = answer.substr(0, split);
    page.body = split == std::string::npos ? "" : answer.substr(split + 4);
    return page;
}

// Takes the cookies a page sets: a value, or its removal (an empty value).
WebPage MarketBrowser::Keep(WebPage page) {
    // Attributes after the first ';' are dropped, so expiry and path play no part here; an empty
    // value is the one sign of removal.
    for (const std::string& line : page.SetCookies()) {
        std::string pair = line.substr(0, line.find(';'));
        std::size_t equals = pair.find('=');
        std::string name = pair.substr(0, equals);
        std::string value = pair.substr(equals + 1);
        if (value.empty())
            cookies.erase(name);
        else
            cookies[name] = value;
    }
    last = page;
    return page;
}

WebPage MarketBrowser::Get(const std::string& path) {
    return Keep(Send(port_, "GET", path, ""));
}

WebPage MarketBrowser::Post(const std::string& path, const Fields& fields) {
    return Keep(Send(port_, "POST", path, FormEncode(fields)));
}

WebPage MarketBrowser::Submit(const std::string& path, Fields fields) {
    // The token is read before Post replaces the remembered page. If that page has no token, an
    // empty csrf field is sent.
    fields.push_back({"csrf", last.Csrf()});
    return Post(path, fields);
}

int RegisterAndLink(int port, const std::string& signInUrl) {
    // Shared by all calls in the process and atomic, so parallel callers never register the same
    // address.
    static std::atomic<int> accounts{0};
    std::size_t at = signInUrl.find("/market/signin/");
    if (at == std::string::npos)
        return 0;
    const std::string path = signInUrl.substr(at);
    MarketBrowser browser(port);
    browser.Get(path);
    const std::string email = "player" + std::to_string(++accounts) + "@example.com";
    WebPage registered = browser.Submit(
        "/market/register", {{"email", email}, {"password", "a good password"}, {"next", path}});
    if (registered.status != 303)
        return 0;
    // Redirects are not followed, so the address is opened again to load the confirming form and
    // its token for the signed-in session.
    browser.Get(path);
    return browser.Submit(path, {}).status;
}

}  // namespace testing_support
