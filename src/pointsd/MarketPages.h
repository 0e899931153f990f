#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pointsd/MarketText.h"
#include "pointsd/PointsStore.h"

namespace pointsd {

// The market's own pages: the sign-in and registration forms, the question before a game is
// linked, and the player's points with the history of each game. Every form carries the
// request's CSRF token; every text from outside (an e-mail address) is escaped.
class MarketPages {
public:
    // One game of an account as the points page shows it.
    struct GameHistory {
        std::int64_t clientId = 0;
        // 0 when the game is no longer linked (its credits stay on the account).
        std::int64_t linkedAt = 0;
        std::vector<PointsStore::Credit> credits;
    };
    // At most this many of a game's latest entries are listed, and this many on the whole
    // page, so the page stays small on a phone.
    static constexpr std::size_t kShownCredits = 30;
    static constexpr std::size_t kShownCreditsPerPage = 100;

    // Sign in and registration; both come back to `next` (a path of this site). After a
    // failed try both forms hold the address given (`email`), so it need not be typed again.
    static std::string SignIn(const MarketText& text, const std::string& csrf,
                              const std::string& next, const std::string& error,
                              const std::string& email);
    // The sign-in address of a game: sign in first (no session) or confirm.
    static std::string LinkSignInFirst(const MarketText& text, const std::string& csrf,
                                       const std::string& linkPath, const std::string& error,
                                       const std::string& email);
    static std::string LinkConfirm(const MarketText& text, const std::string& csrf,
                                   const std::string& linkPath, const std::string& email);
    static std::string Achievements(const MarketText& text, const std::string& csrf,
                                    const std::string& email, const std::string& gameName,
                                    const std::vector<GameHistory>& games);
};

}  // namespace pointsd
