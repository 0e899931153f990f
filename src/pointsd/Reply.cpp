/*
 * Builds the error, page and redirect replies with the headers each kind needs.
 */
#include "pointsd/Reply.h"

#include <nlohmann/json.hpp>

namespace pointsd {

Reply Reply::Error(int status, const std::string& message) {
    // The JSON library escapes quotes and control characters in the message.
    return Json(status, nlohmann::json{{"error", message}}.dump());
}

Reply Reply::Html(int status, std::string body) {
    // The policy admits stylesheets and form targets of this site only, so scripts and inline
    // styles do not run.
    return {status,
            std::move(body),
            "text/html; charset=utf-8",
            {{"Content-Security-Policy",
              "default-src 'none'; style-src 'self'; form-action 'self'; frame-ancestors 'none'; "
              "base-uri 'none'"},
             {"X-Content-Type-Options", "nosniff"},
             {"Referrer-Policy", "no-referrer"},
             {"Cache-Control", "no-store"}}};
}

Reply Reply::Redirect(const std::string& path) {
    return {
        303, "", "text/plain; charset=utf-8", {{"Location", path}, {"Cache-Control", "no-store"}}};
}

}  // namespace pointsd
