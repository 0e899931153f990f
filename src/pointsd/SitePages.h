#pragma once

#include <string>

namespace pointsd {

// The service's web pages: the market's achievements page, terms of service, privacy policy
// and the outcome of a one-time sign-in.
class SitePages {
public:
    static std::string Market();
    static std::string Terms(const std::string& platformName);
    static std::string Privacy(const std::string& platformName);
    static std::string SignIn(const std::string& title, const std::string& message);

private:
    static std::string Page(const std::string& title, const std::string& body);
};

}  // namespace pointsd
