#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pointsd/MarketText.h"

namespace pointsd {

// The frame of every web page of the service (phone-sized, one stylesheet of its own, nothing
// from other sites), the terms and privacy pages, and pages that show one message.
class SitePages {
public:
    static constexpr const char* kStylesheetPath = "/market/style.css";
    static constexpr const char* kAchievementsPath = "/games/achievements";

    static const std::string& Stylesheet();
    // A whole page around `body` (HTML), titled `title` (text).
    static std::string Page(const MarketText& text, const std::string& title,
                            const std::string& body);
    static std::string Message(const MarketText& text, const std::string& title,
                               const std::string& message);
    static std::string Terms(const MarketText& text, const std::string& platformName);
    static std::string Privacy(const MarketText& text, const std::string& platformName);

    // Text made safe to place in HTML content and quoted attribute values.
    static std::string Escape(std::string_view text);
    // "2024-05-03 10:00 UTC".
    static std::string Date(std::int64_t seconds);
};

}  // namespace pointsd
