/*
 * Builds the service's HTML pages as strings from a market's texts. Page is the common frame, and
 * Message, Terms and Privacy make a body and pass it through. Titles, messages and paragraphs
 * arrive as plain text and are escaped once, at the point where they enter the HTML; a body is
 * HTML already and goes in unchanged. Nothing here keeps state between calls, apart from the
 * constant stylesheet.
 */
#include "pointsd/SitePages.h"

#include <ctime>

namespace pointsd {
namespace {

const std::string kStylesheet = R"(*{box-sizing:border-box}
body{margin:0;font:16px/1.5 system-ui,-apple-system,"Hiragino Sans","Noto Sans CJK JP",sans-serif;color:#1d2330;background:#f3f5f9}
header{background:#23408e;color:#fff;padding:.75rem 1rem;font-weight:600}
main{max-width:34rem;margin:0 auto;padding:1rem;overflow-wrap:anywhere}
h1{font-size:1.4rem;margin:.5rem 0 1rem}
h2{font-size:1.1rem;margin:1.25rem 0 .5rem}
section{background:#fff;border-radius:.75rem;padding:1rem;margin:0 0 1rem;box-shadow:0 1px 3px #0002}
section>:first-child{margin-top:0}
section>:last-child{margin-bottom:0}
input,button{font-family:inherit}
label{display:block;margin:.5rem 0 .25rem;font-weight:600}
input[type=email],input[type=password]{width:100%;padding:.7rem;font-size:1rem;border:1px solid #9aa3b5;border-radius:.5rem}
button{display:block;width:100%;margin:.75rem 0 0;padding:.8rem;font-size:1rem;font-weight:600;color:#fff;background:#23408e;border:0;border-radius:.5rem}
button.quiet{background:#fff;color:#23408e;border:1px solid #23408e}
.balance{font-size:2rem;line-height:1.2;font-weight:700;color:#23408e;margin:0 0 .5rem}
.error{color:#a4161a;font-weight:600}
.note{color:#5a6478;font-size:.9rem}
table{width:100%;border-collapse:collapse;font-size:.9rem}
td,th{text-align:left;padding:.35rem .25rem;border-bottom:1px solid #e3e7ef}
.n{text-align:right}
a{color:#23408e}
a.action{display:block;padding:.8rem;text-align:center;font-weight:600;text-decoration:none;border:1px solid #23408e;border-radius:.5rem}
)";

}  // namespace

const std::string& SitePages::Stylesheet() {
    return kStylesheet;
}

// Works in one pass over the input, so the ampersands it writes are not escaped again: a<b & c
// becomes a&lt;b &amp; c. Both kinds of quote are replaced, which lets the result stand in an
// attribute value quoted either way. Other bytes, UTF-8 sequences included, pass through
// unchanged.
std::string SitePages::Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

std::string SitePages::Date(std::int64_t seconds) {
    std::time_t time = static_cast<std::time_t>(seconds);
    std::tm utc{};
    // gmtime_r fills the caller's own struct, so request threads do not share a buffer as they
    // would with gmtime. The seconds are cut off, not rounded: 59 gives "1970-01-01 00:00 UTC".
    gmtime_r(&time, &utc);
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M UTC", &utc);
    return text;
}

std::string SitePages::Page(const MarketText& text, const std::string& title,
                            const std::string& body) {
    // Only the title is escaped here. The body, the language and the site name are inserted as
    // they are, so a caller must escape any plain text before putting it in the body.
    return std::string("<!DOCTYPE html>\n<html lang=\"") + text.lang +
           "\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width, "
           "initial-scale=1\"><title>" +
           Escape(title) + " - " + text.siteName + "</title><link rel=\"stylesheet\" href=\"" +
           kStylesheetPath + "\"></head>\n<body><header>" + text.siteName + "</header><main><h1>" +
           Escape(title) + "</h1>\n" + body + "\n</main></body></html>\n";
}

std::string SitePages::Message(const MarketText& text, const std::string& title,
                               const std::string& message) {
    // The title goes on unescaped because Page escapes it; doing it here too would show the reader
    // a literal "&amp;".
    return Page(text, title,
                "<section><p>" + Escape(message) + "</p><a class=\"action\" href=\"" +
                    kAchievementsPath + "\">" + Escape(text.toAchievements) + "</a></section>");
}

namespace {

std::string Paragraphs(const std::vector<const char*>& paragraphs) {
    std::string body = "<section>";
    for (const char* paragraph : paragraphs)
        body += std::string("<p>") + SitePages::Escape(paragraph) + "</p>";
    return body + "</section>";
}

}  // namespace

std::string SitePages::Terms(const MarketText& text, const std::string& platformName) {
    // The platform name becomes part of the title, so Page escapes it with the rest.
    return Page(text, std::string(text.termsTitle) + " (" + platformName + ")",
                Paragraphs(text.terms));
}

std::string SitePages::Privacy(const MarketText& text, const std::string& platformName) {
    return Page(text, std::string(text.privacyTitle) + " (" + platformName + ")",
                Paragraphs(text.privacy));
}

}  // namespace pointsd
