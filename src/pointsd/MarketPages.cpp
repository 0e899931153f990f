/*
 * Builds the market's pages as HTML strings from a text table and plain values; it keeps no state
 * and reads no store. SignIn returns only a fragment, which LinkSignInFirst or the caller wraps
 * with SitePages::Page, while the other public methods return whole pages. On the points page one
 * row budget is passed from game to game, so earlier games use it up first.
 */
#include "pointsd/MarketPages.h"

#include <algorithm>

#include "pointsd/SitePages.h"

namespace pointsd {
namespace {

using Esc = SitePages;

std::string CsrfField(const std::string& csrf) {
    return "<input type=\"hidden\" name=\"csrf\" value=\"" + Esc::Escape(csrf) + "\">";
}

// `fields` goes in as raw HTML, so callers must escape the values inside it; `action` and `button`
// are escaped here. Adding the token in this one place means that a form built with this helper
// cannot lack it.
std::string Form(const std::string& action, const std::string& csrf, const std::string& fields,
                 const std::string& button, bool quiet = false) {
    return "<form method=\"post\" action=\"" + Esc::Escape(action) + "\">" + CsrfField(csrf) +
           fields + "<button type=\"submit\"" + (quiet ? " class=\"quiet\"" : "") + ">" +
           Esc::Escape(button) + "</button></form>";
}

// The length limits repeat those MarketService checks (254 for the address, 8 and 128 for the
// password), so they must change together. `passwordUse` is not escaped and must be a plain
// autocomplete value: "current-password" asks a password manager for the saved one, "new-password"
// for a fresh one.
std::string CredentialFields(const MarketText& text, const std::string& next,
                             const char* passwordUse, const std::string& email) {
    return "<input type=\"hidden\" name=\"next\" value=\"" + Esc::Escape(next) + "\"><label>" +
           Esc::Escape(text.email) +
           "<input type=\"email\" name=\"email\" autocomplete=\"email\" required "
           "maxlength=\"254\" value=\"" +
           Esc::Escape(email) + "\"></label><label>" + Esc::Escape(text.password) +
           "<input type=\"password\" name=\"password\" autocomplete=\"" + passwordUse +
           "\" required minlength=\"8\" maxlength=\"128\"></label>";
}

std::string ErrorLine(const std::string& error) {
    return error.empty() ? "" : "<p class=\"error\">" + Esc::Escape(error) + "</p>";
}

// An id without a name of its own still gets a label: 1002 becomes the general word followed by
// "1002".
std::string AchievementName(const MarketText& text, std::int32_t id) {
    if (id == 1000)
        return text.gamePlayed;
    if (id == 1001)
        return text.videoWatched;
    return std::string(text.otherAchievement) + " " + std::to_string(id);
}

// The game's latest entries, as many as `budget` (the rows the page has left) allows.
std::string History(const MarketText& text, const MarketPages::GameHistory& game,
                    std::size_t& budget) {
    if (game.credits.empty())
        return "<p class=\"note\">" + Esc::Escape(text.noCredits) + "</p>";
    std::string rows;
    // Both limits apply: for five games with 40 credits each and a budget of 100, the games list
    // 30, 30, 30, 10 and 0 rows.
    const std::size_t limit = std::min(MarketPages::kShownCredits, budget);
    std::size_t shown = 0;
    // Walks from the back, which puts the newest first as long as the credits come oldest first.
    for (auto credit = game.credits.rbegin(); credit != game.credits.rend() && shown < limit;
         ++credit, ++shown) {
        rows += "<tr><td>" + Esc::Escape(AchievementName(text, credit->achievementId)) +
                "</td><td>" + Esc::Date(credit->earnedAt) + "</td><td class=\"n\">" +
                std::to_string(credit->points) + "</td></tr>";
    }
    budget -= shown;
    std::string older = game.credits.size() > shown
                            ? "<p class=\"note\">" + Esc::Escape(text.olderEntries) + "</p>"
                            : "";
    // With the budget used up there are credits but no rows, so the note about older entries
    // stands alone, without an empty table.
    if (shown == 0)
        return older;
    return "<table><tr><th>" + Esc::Escape(text.achievement) + "</th><th>" +
           Esc::Escape(text.earned) + "</th><th class=\"n\">" + Esc::Escape(text.pointsColumn) +
           "</th></tr>" + rows + "</table>" + older;
}

// Adds up every credit, also those the page does not list, so the totals do not depend on the row
// limits.
std::int64_t Sum(const MarketPages::GameHistory& game) {
    std::int64_t sum = 0;
    for (const PointsStore::Credit& credit : game.credits)
        sum += credit.points;
    return sum;
}

}  // namespace

std::string MarketPages::SignIn(const MarketText& text, const std::string& csrf,
                                const std::string& next, const std::string& error,
                                const std::string& email) {
    return ErrorLine(error) + "<section><h2>" + Esc::Escape(text.signInTitle) + "</h2>" +
           Form("/market/login", csrf, CredentialFields(text, next, "current-password", email),
                text.signIn) +
           "</section><section><h2>" + Esc::Escape(text.registerTitle) + "</h2>" +
           Form("/market/register", csrf,
                CredentialFields(text, next, "new-password", email) + "<p class=\"note\">" +
                    Esc::Escape(text.passwordRule) + "</p>",
                text.createAccount) +
           "</section>";
}

std::string MarketPages::LinkSignInFirst(const MarketText& text, const std::string& csrf,
                                         const std::string& linkPath, const std::string& error,
                                         const std::string& email) {
    return Esc::Page(text, text.linkTitle,
                     "<p>" + Esc::Escape(text.signInFirst) + "</p>" +
                         SignIn(text, csrf, linkPath, error, email));
}

// The form posts back to the sign-in address itself, so the token in the path tells which game is
// meant and no hidden field is needed.
std::string MarketPages::LinkConfirm(const MarketText& text, const std::string& csrf,
                                     const std::string& linkPath, const std::string& email) {
    return Esc::Page(text, text.linkTitle,
                     "<section><p>" + Esc::Escape(text.linkExplain) + "</p><p>" +
                         Esc::Escape(text.signedInAs) + " <strong>" + Esc::Escape(email) +
                         "</strong></p>" + Form(linkPath, csrf, "", text.linkConfirm) +
                         "</section>");
}

std::string MarketPages::Achievements(const MarketText& text, const std::string& csrf,
                                      const std::string& email, const std::string& gameName,
                                      const std::vector<GameHistory>& games) {
    std::int64_t balance = 0;
    std::size_t budget = kShownCreditsPerPage;
    std::string sections;
    int number = 0;
    for (const GameHistory& game : games) {
        balance += Sum(game);
        std::string state = game.linkedAt != 0
                                ? std::string(text.linkedOn) + " " + Esc::Date(game.linkedAt)
                                : std::string(text.notLinked);
        // Only a linked game gets this form. Its client id comes back as decimal text, which
        // MarketService::Unlink parses.
        std::string unlink = game.linkedAt != 0
                                 ? Form("/market/unlink", csrf,
                                        "<input type=\"hidden\" name=\"game\" value=\"" +
                                            std::to_string(game.clientId) + "\">",
                                        text.unlink, true)
                                 : "";
        // The number is just the position in the list, counted from 1, so a game's number can
        // change when the list does.
        sections += "<section><h2>" + Esc::Escape(gameName) + " - " + text.game + " " +
                    std::to_string(++number) + "</h2><p class=\"note\">" + Esc::Escape(state) +
                    " &middot; " + std::to_string(Sum(game)) + " " + Esc::Escape(text.points) +
                    "</p>" + History(text, game, budget) + unlink + "</section>";
    }
    if (games.empty())
        sections = "<section><p>" + Esc::Escape(text.noGames) + "</p></section>";
    return Esc::Page(
        text, text.achievementsTitle,
        "<section><p>" + Esc::Escape(text.balance) + "</p><p class=\"balance\">" +
            std::to_string(balance) + " " + Esc::Escape(text.points) + "</p><p class=\"note\">" +
            Esc::Escape(text.signedInAs) + " " + Esc::Escape(email) + "</p>" +
            Form("/market/logout", csrf, "", text.signOut, true) + "</section>" + sections);
}

}  // namespace pointsd
