/*
 * Pins down how form bodies and Cookie headers split into named fields, and how Get looks one up:
 * the first of several equal names wins.
 */
#include "pointsd/HttpFields.h"

#include <gtest/gtest.h>

namespace {

using pointsd::HttpFields;

TEST(HttpFieldsTest, FormBodiesDecodeAndKeepTheFirstValueOfAName) {
    // An escape without two hex digits stays as literal text, so %4 and %zz survive, while
    // %E3%81%82 becomes three raw UTF-8 bytes.
    HttpFields::Fields form = HttpFields::ParseForm(
        "email=a%2Bb%40x.com&password=two+words%21&email=second&bad=%4&"
        "odd=%zz&novalue&=empty-name&last=%E3%81%82");
    struct Case {
        const char* name;
        const char* value;
    };
    for (Case c : {Case{"email", "a+b@x.com"}, Case{"password", "two words!"}, Case{"bad", "%4"},
                   Case{"odd", "%zz"}, Case{"", "empty-name"}, Case{"last", "\xE3\x81\x82"}}) {
        EXPECT_EQ(HttpFields::Get(form, c.name), c.value) << c.name;
    }
    EXPECT_EQ(form.count("novalue"), 0u) << "a field without '=' is no field";
    EXPECT_TRUE(HttpFields::ParseForm("").empty());
}

TEST(HttpFieldsTest, CookieHeadersSplitOnSemicolonsAndTrimSpaces) {
    // Only the first '=' separates name from value, which leaves x=y whole.
    HttpFields::Fields cookies =
        HttpFields::ParseCookies("__Host-session=abc; other = x=y ;__Host-session=later");
    EXPECT_EQ(HttpFields::Get(cookies, "__Host-session"), "abc");
    EXPECT_EQ(HttpFields::Get(cookies, "other"), "x=y");
    EXPECT_EQ(HttpFields::Get(cookies, "missing"), "");
}

}  // namespace
