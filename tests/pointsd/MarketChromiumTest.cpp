/*
 * Drives the market's pages in headless Chromium against a pointsd process started for the test.
 * SetUp reads the certificate path and the base URL from the process's first two output lines, and
 * both the API client and the browser rely on them. Call plays the game over the client API while
 * the browser plays the player, and the test alternates the two to compare each page with the link
 * state the API reports. Look applies the same size and width limits to the pages it is given.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>

#include "HeadlessChromium.h"
#include "PointsdProcess.h"
#include "TestHttpsServer.h"
#include "platform/net/HttpClient.h"

namespace {

using platform::HttpRequest;
using platform::HttpResponse;
using testing_support::HeadlessChromium;
using testing_support::PointsdProcess;
using testing_support::TempDir;

// Long enough not to fit across a phone unless the pages wrap it.
constexpr const char* kEmail = "a.player.with.a.rather.long.address@pinballplayers.example.com";
constexpr const char* kPassword = "correct horse battery";
// 20480 bytes of markup; files the page loads separately, such as a stylesheet, are not part of
// the measured size.
constexpr std::size_t kPageLimit = 20 * 1024;

// The market's whole loop in a real browser against the real program: the game asks for a
// sign-in address, the player opens it on a phone-sized Chromium, registers and confirms, the
// game sends what it earned and the points page shows it. With PINBALL_MARKET_SCREENSHOTS=DIR
// every page is also saved there as DIR/NAME.png.
class MarketChromiumTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Checked first because GTEST_SKIP leaves SetUp and the test body is then not run, so no
        // process is started in vain.
        program_ = HeadlessChromium::Find();
        if (program_.empty())
            GTEST_SKIP() << "no chromium on PATH (Debian's package `chromium`): the market is "
                            "not tried in a real browser";
        // The directory has to exist first, as ofstream creates none. The temporary stream closes
        // at the end of its statement, so the settings are complete before the process starts.
        std::filesystem::create_directories(dir_.File("data"));
        // The cheapest password hash: this test is about the pages, not the hash's strength.
        std::ofstream(dir_.File("data/pointsd.json"))
            << R"({"password_ops_limit": 1, "password_memory_kib": 8})";
        pointsd_.emplace(dir_.File("data"));
        std::smatch match;
        // A match points into the string it searched, so both lines live in named variables until
        // their groups are copied out.
        std::string certLine = pointsd_->Line();
        std::string serveLine = pointsd_->Line();
        ASSERT_TRUE(std::regex_search(certLine, match, std::regex("certificate (\\S+)")))
            << certLine;
        certificate_ = match[1];
        // Captures scheme, host and port without the slash, so that paths starting with '/' can be
        // appended to base_.
        ASSERT_TRUE(std::regex_search(serveLine, match, std::regex("(https://[^/]+)/")))
            << serveLine;
        base_ = match[1];
        api_.SetCaBundle(certificate_);
        // getenv returns null for an unset variable, and a std::string must not be built from
        // null; empty means no screenshots.
        const char* shots = std::getenv("PINBALL_MARKET_SCREENSHOTS");
        screenshots_ = shots ? shots : "";
    }

    // Turns the asynchronous client into a blocking call: PollUntil drives api_ until the callback
    // has filled result. No answer or a status other than 200 records a failure and returns an
    // empty object, so callers that read with value() get their default instead of an exception.
    nlohmann::json Call(HttpRequest::Method method, const std::string& endpoint,
                        const std::string& key, const std::string& body = "") {
        std::optional<HttpResponse> result;
        api_.Send({method,
                   base_ + "/client-api/pinball/" + endpoint + "/",
                   {{"Authorization", "Token " + key}, {"Content-Type", "application/json"}},
                   body},
                  [&](const HttpResponse& r) { result = r; });
        EXPECT_TRUE(testing_support::PollUntil(api_, [&] { return result.has_value(); }));
        if (!result || result->status != 200) {
            ADD_FAILURE() << endpoint << ": " << (result ? result->body : "no answer");
            return nlohmann::json::object();
        }
        return nlohmann::json::parse(result->body);
    }
    bool Connected(const std::string& key) {
        return Call(HttpRequest::Method::Get, "getAccountInfo", key).value("is_connected", false);
    }

    // Checks the page the browser shows: small enough for a phone, and saved when asked.
    void Look(HeadlessChromium& browser, const std::string& name) {
        // Counts UTF-8 bytes rather than JavaScript string units; a Japanese kana is one unit but
        // three bytes, so length alone would understate the Japanese pages.
        std::size_t bytes =
            browser.Evaluate("new TextEncoder().encode(document.documentElement.outerHTML).length")
                .get<std::size_t>();
        EXPECT_LT(bytes, kPageLimit) << name;
        // scrollWidth includes content that overflows the viewport, which is how an unwrapped long
        // address would show up.
        EXPECT_LE(browser.Evaluate("document.documentElement.scrollWidth").get<int>(),
                  HeadlessChromium::kWidth)
            << name << ": wider than the phone";
        if (!screenshots_.empty())
            browser.Screenshot(screenshots_ + "/" + name + ".png");
    }

    // Declared before pointsd_ and so destroyed after it: the data directory outlives the object
    // of the process that uses it.
    TempDir dir_;
    std::string program_;
    // Optional, so that the process can start in SetUp once its settings file is written.
    std::optional<PointsdProcess> pointsd_;
    std::string certificate_;
    std::string base_;
    std::string screenshots_;
    platform::HttpClient api_;
};

TEST_F(MarketChromiumTest, RegisterConfirmAndSeeTheSentPoints) {
    // getId is called with an empty key because it is the call that issues one; the later calls
    // identify the game by that key.
    std::string key = Call(HttpRequest::Method::Post, "getId", "").value("client_api_key", "");
    std::string address = Call(HttpRequest::Method::Post, "getOtt", key).value("url", "");
    ASSERT_EQ(address.rfind(base_ + "/market/signin/", 0), 0u) << address;
    HeadlessChromium browser(program_, dir_.Path(), certificate_);

    ASSERT_EQ(browser.Open(address), 200);
    EXPECT_NE(browser.Text().find("Link this game to your account?"), std::string::npos);
    Look(browser, "1-link-sign-in-first");
    EXPECT_FALSE(Connected(key)) << "opening the address links nothing";

    // The sign-in form has inputs with the same names, so each selector is tied to its form by the
    // action.
    const std::string form = "form[action='/market/register'] ";
    browser.Type(form + "input[name=email]", kEmail);
    browser.Type(form + "input[name=password]", kPassword);
    // 200 is the status of the page Chromium ends on after following the redirect that answers a
    // registration.
    ASSERT_EQ(browser.ClickAndWait(form + "button"), 200) << browser.Text();
    EXPECT_NE(browser.Text().find(kEmail), std::string::npos) << "back on the address, signed in";
    Look(browser, "2-link-confirm");
    EXPECT_FALSE(Connected(key));

    // Matches the start of the action only, since the rest of the path is different for each
    // address.
    ASSERT_EQ(browser.ClickAndWait("form[action^='/market/signin/'] button"), 200);
    EXPECT_NE(browser.Text().find("Your game is now linked"), std::string::npos) << browser.Text();
    Look(browser, "3-linked");
    EXPECT_TRUE(Connected(key)) << "the token still linked after the GET";

    // 1000 counts both times: the three achievements together make the 50 points expected below.
    for (int achievement : {1000, 1000, 1001})
        Call(HttpRequest::Method::Post, "addAchievement", key,
             "{\"achievement_master_id\":" + std::to_string(achievement) + "}");
    Call(HttpRequest::Method::Post, "sendAchievements", key);
    ASSERT_EQ(browser.Open(base_ + "/games/achievements"), 200);
    EXPECT_EQ(browser.Evaluate("document.querySelector('.balance').innerText"), "50 points");
    EXPECT_NE(browser.Text().find("Points video watched"), std::string::npos) << browser.Text();
    Look(browser, "4-achievements");

    // A used address is still recognised and answers 410, whereas one that was never issued
    // answers 404.
    EXPECT_EQ(browser.Open(address), 410) << "a used address";
    Look(browser, "5-used-address");
    EXPECT_EQ(browser.Open(base_ + "/market/signin/" + std::string(64, 'a')), 404);
    Look(browser, "6-unknown-address");
    for (const char* page : {"terms", "privacy_policy"}) {
        EXPECT_EQ(browser.Open(base_ + "/" + page + "/android.html"), 200);
        Look(browser, std::string("7-") + page);
    }

    // The language applies to later requests, so the page is opened again before its lang is
    // checked.
    browser.SetLanguage("ja");
    ASSERT_EQ(browser.Open(base_ + "/games/achievements"), 200);
    EXPECT_EQ(browser.Evaluate("document.documentElement.lang"), "ja");
    Look(browser, "8-achievements-ja");
    // Signing out lands on a page with the sign-in form, which is why the next step types without
    // opening anything.
    EXPECT_EQ(browser.ClickAndWait("form[action='/market/logout'] button"), 200);
    const std::string signIn = "form[action='/market/login'] ";
    browser.Type(signIn + "input[name=email]", kEmail);
    browser.Type(signIn + "input[name=password]", "not the password");
    EXPECT_EQ(browser.ClickAndWait(signIn + "button"), 422);
    // Reads the live value property. The selector holds single quotes only, so it fits inside the
    // double-quoted JavaScript string.
    EXPECT_EQ(browser.Evaluate("document.querySelector(\"" + signIn + "input[name=email]\").value"),
              kEmail)
        << "the address is kept for the next try";
    Look(browser, "9-sign-in-failed-ja");
}

}  // namespace
