/*
 * A table of page texts with one field per phrase, handed out by const reference through the
 * static functions. The pointers own nothing, so the characters they point at must outlive the
 * table, as string literals do. If a table is initialised by position, the order of the fields
 * matters: one inserted in the middle shifts the later texts, and one left out becomes a null
 * pointer rather than an empty text.
 */
#pragma once

#include <string_view>
#include <vector>

namespace pointsd {

// Every text of the market's pages, in English and in Japanese. The language is the one of
// the two that the browser's "Accept-Language" prefers; English when it names neither.
struct MarketText {
    const char* lang;
    const char* siteName;
    const char* achievementsTitle;
    const char* balance;
    const char* points;
    const char* pointsColumn;
    const char* game;
    const char* linkedOn;
    const char* notLinked;
    const char* noGames;
    const char* noCredits;
    const char* earned;
    const char* sent;
    const char* achievement;
    const char* gamePlayed;
    const char* videoWatched;
    const char* otherAchievement;
    const char* olderEntries;
    const char* unlink;
    const char* signedInAs;
    const char* signOut;
    const char* signInTitle;
    const char* registerTitle;
    const char* email;
    const char* password;
    const char* signIn;
    const char* createAccount;
    const char* passwordRule;
    const char* signInFirst;
    const char* linkTitle;
    const char* linkExplain;
    const char* linkConfirm;
    const char* linkedTitle;
    const char* linkedMessage;
    const char* toAchievements;
    const char* expiredTitle;
    const char* expiredMessage;
    const char* unknownTitle;
    const char* unknownMessage;
    const char* wrongCredentials;
    const char* badEmail;
    const char* badPassword;
    const char* emailTaken;
    const char* tooManyAttempts;
    const char* forbiddenTitle;
    const char* forbiddenMessage;
    const char* errorTitle;
    const char* errorMessage;
    const char* termsTitle;
    // A list has no fixed length, so the languages may differ in how many entries they hold; go by
    // size().
    std::vector<const char*> terms;
    const char* privacyTitle;
    std::vector<const char*> privacy;

    // The view need not end in a null character, so its size bounds the reading.
    static const MarketText& For(std::string_view acceptLanguage);
    static const MarketText& English();
    static const MarketText& Japanese();
};

}  // namespace pointsd
