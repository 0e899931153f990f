#pragma once

#include <string>

// Answer of getId: the newly issued client API key (the player's user ID).
struct GetIDAck {
    std::string client_api_key;

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("client_api_key", self.client_api_key);
    }
};
