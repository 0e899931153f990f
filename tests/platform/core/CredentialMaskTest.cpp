/*
 * Checks that credentials are cut down to a short prefix and stars while the surrounding text
 * survives. The first test covers functions that know what they are given: a bare key, a token
 * header, a URL or a server response. The others feed whole log lines to MaskLine, which has to
 * recognise a credential by its shape, by the field name before it or by a remembered value.
 * Remembered values are static state that outlasts a test.
 */
#include "platform/core/CredentialMask.h"

#include <gtest/gtest.h>

using platform::CredentialMask;

namespace {

TEST(CredentialMaskTest, MasksEachKindOfCredential) {
    struct Case {
        std::string masked;
        std::string expected;
    };
    const std::string key = "0123456789abcdef0123456789abcdef";
    // The first four characters stay and the stars are always four, so the length of the secret
    // doesn't show; a value as short as "short" keeps nothing. MaskUrl keeps scheme, host and port
    // and replaces path and query together.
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

TEST(CredentialMaskTest, MasksCredentialShapesInLinesThatDoNotParse) {
    const std::string key = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    const std::string token = "Zx9kQ2mP7vN4rT8wY1bC6dF3gH5jK0lMnoP";  // 35 letters and digits
    struct Case {
        std::string line;
        std::string expected;
    };
    // A 40-digit piece of the key is masked but a 31-digit one is not, and a long identifier made
    // only of letters stays readable. After the field name even "abc" is masked. A value already
    // masked comes out unchanged, so a line may pass through twice.
    for (const Case& c : {
             Case{R"(answer {"client_api_key":")" + key, R"(answer {"client_api_key":"0123****)"},
             Case{"parse error; last read: '\"" + key.substr(0, 40) + "'",
                  "parse error; last read: '\"0123****'"},
             Case{R"({"client_api_key": "short-value-1"})", R"({"client_api_key": "shor****"})"},
             Case{"client_api_key=abc", "client_api_key=****"},
             Case{"/market/signin/" + key + "?x=1", "/market/signin/0123****?x=1"},
             Case{"bearer " + token + ".", "bearer Zx9k****."},
             Case{R"({"client_api_key":"0123****"})", R"({"client_api_key":"0123****"})"},
             Case{"getId answered no client_api_key", "getId answered no client_api_key"},
             Case{key.substr(0, 31), key.substr(0, 31)},
             Case{"UIZubekaPointGuidePanelUIZubekaSendConfirm",
                  "UIZubekaPointGuidePanelUIZubekaSendConfirm"},
             Case{"frames: 1234567", "frames: 1234567"},
         }) {
        EXPECT_EQ(CredentialMask::MaskLine(c.line), c.expected);
    }
}

TEST(CredentialMaskTest, RememberedSecretsAreMaskedWhateverTheirShape) {
    CredentialMask::Remember("pass word with spaces");
    CredentialMask::Remember("tiny");
    // "tiny" was remembered too but is left alone: hiding such short values would blot out
    // ordinary words.
    EXPECT_EQ(CredentialMask::MaskLine("SetUserID: pass word with spaces!"),
              "SetUserID: pass****!");
    EXPECT_EQ(CredentialMask::MaskLine("a tiny word"), "a tiny word");
    // Without this the remembered values would carry over into tests that run later in the same
    // process.
    CredentialMask::ForgetAll();
    EXPECT_EQ(CredentialMask::MaskLine("pass word with spaces"), "pass word with spaces");
}

}  // namespace
