/*
 * Checks by table how CredentialMask shortens keys, token headers, URLs and whole server answers
 * before they are shown.
 */
#include "service/CredentialMask.h"

#include <gtest/gtest.h>

namespace {

TEST(CredentialMaskTest, MasksEachKindOfCredential) {
    struct Case {
        std::string masked;
        std::string expected;
    };
    const std::string key = "0123456789abcdef0123456789abcdef";
    // A long key keeps its first four characters, while "short" is hidden completely and an empty
    // text stays empty. URLs keep scheme, host and port and lose path and query. In JSON answers,
    // numbers and booleans come through unchanged. The list passed to MaskResponse names secrets
    // to hide in text that is not JSON, such as the HTML case.
    for (const Case& c : {
             Case{CredentialMask::Mask(key), "0123****"},
             Case{CredentialMask::Mask("short"), "****"},
             Case{CredentialMask::Mask(""), ""},
             Case{CredentialMask::MaskToken("Token " + key), "Token 0123****"},
             Case{CredentialMask::MaskToken("Token "), "Token "},
             Case{CredentialMask::MaskUrl("https://market.example:8443/signin/" + key + "?a=b"),
                  "https://market.example:8443/****"},
             Case{CredentialMask::MaskUrl("https://market.example?ott=" + key),
                  "https://market.example/****"},
             Case{CredentialMask::MaskResponse(
                      R"({"client_api_key":")" + key + R"(","public_version":2})", {}),
                  R"({"client_api_key":"0123****","public_version":2})"},
             Case{CredentialMask::MaskResponse(R"({"url":"https://h/x/)" + key + R"(","ott":true})",
                                               {}),
                  R"({"url":"https://h/****","ott":true})"},
             Case{CredentialMask::MaskResponse("<p>key " + key + "</p>", {key}),
                  "<p>key 0123****</p>"},
             Case{CredentialMask::MaskResponse(R"([{"id":1000,"is_sent":false}])", {key}),
                  R"([{"id":1000,"is_sent":false}])"},
         }) {
        EXPECT_EQ(c.masked, c.expected);
    }
}

}  // namespace
