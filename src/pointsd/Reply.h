#pragma once

#include <string>

namespace pointsd {

// What the server answers to one request.
struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";

    static Reply Json(int status, std::string body) { return {status, std::move(body)}; }
    static Reply Error(int status, const std::string& message);
    static Reply Html(int status, std::string body) {
        return {status, std::move(body), "text/html; charset=utf-8"};
    }
};

}  // namespace pointsd
