/*
 * Holds the account answer and hands each member to a visitor under its JSON name; members left
 * unset keep their defaults.
 */
#pragma once

#include <cstdint>
#include <string>

// Answer of getAccountInfo.
struct GetAccountInfoAck {
    std::string client_api_key;
    std::int32_t public_version = 0;
    bool is_connected = false;

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("client_api_key", self.client_api_key);
        visit("public_version", self.public_version);
        visit("is_connected", self.is_connected);
    }
};
