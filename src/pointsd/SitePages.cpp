#include "pointsd/SitePages.h"

namespace pointsd {

std::string SitePages::Page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
           "content=\"width=device-width, initial-scale=1\"><title>" +
           title + "</title></head>\n<body><h1>" + title + "</h1>\n" + body + "\n</body></html>\n";
}

std::string SitePages::Market() {
    return Page("Pelorin Market - Achievements",
                "<p>Reward points sent from your games are credited to your market account.</p>");
}

std::string SitePages::Terms(const std::string& platformName) {
    return Page("Terms of Service (" + platformName + ")",
                "<p>These terms govern the use of the reward-points service.</p>");
}

std::string SitePages::Privacy(const std::string& platformName) {
    return Page("Privacy Policy (" + platformName + ")",
                "<p>The service stores an anonymous client key and your achievement history.</p>");
}

std::string SitePages::SignIn(const std::string& title, const std::string& message) {
    return Page(title, "<p>" + message + "</p>");
}

}  // namespace pointsd
