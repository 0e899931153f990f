#pragma once

#include <cstdint>
#include <string>

// Answer of getOtt; `url` is the one-time market sign-in address to open in the web view.
struct GetOnTimeTokenAck {
    std::string url;
    std::int32_t game_slug = 0;
    bool ott = false;

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("url", self.url);
        visit("game_slug", self.game_slug);
        visit("ott", self.ott);
    }
};
