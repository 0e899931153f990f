#pragma once

#include <string>
#include <utility>
#include <vector>

namespace pointsd {

// What the server answers to one request.
struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    // Further header fields (cookies, a redirect's target, the pages' security policy).
    std::vector<std::pair<std::string, std::string>> headers;

    static Reply Json(int status, std::string body) {
        return {status, std::move(body), "application/json", {}};
    }
    static Reply Error(int status, const std::string& message);
    // A web page: no external content, no framing, no referrer, never cached (pages carry
    // form tokens and a player's history).
    static Reply Html(int status, std::string body);
    // Sends the browser on to a path of this site ("303 See Other": the next request is a GET).
    static Reply Redirect(const std::string& path);
};

}  // namespace pointsd
