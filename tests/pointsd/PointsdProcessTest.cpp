/*
 * Runs the server executable and checks what its user sees: the start-up lines, the files it
 * makes, its error texts and its exit status. The tests read the port and certificate path from
 * the printed lines and then either talk to the server over HTTPS or expect it to refuse to start.
 * A successful start ends with Stop and status 0, a refused one with status 1 and its message on
 * standard error.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>

#include "PointsdProcess.h"
#include "TestHttpsServer.h"
#include "platform/net/HttpClient.h"

namespace {

using platform::HttpRequest;
using platform::HttpResponse;
using testing_support::PointsdProcess;
using testing_support::ServingPort;

TEST(PointsdProcessTest, GeneratesItsCertificateAndServesTheClientApi) {
    testing_support::TempDir dir;
    const std::string dataDir = dir.File("data");
    PointsdProcess process(dataDir);
    std::smatch match;
    std::string certLine = process.Line();
    ASSERT_TRUE(std::regex_search(certLine, match, std::regex("certificate (\\S+)"))) << certLine;
    std::string certPath = match[1];
    std::string serveLine = process.Line();
    ASSERT_TRUE(std::regex_search(serveLine, match, std::regex("https://127\\.0\\.0\\.1:(\\d+)/")))
        << serveLine;
    std::string port = match[1];
    EXPECT_TRUE(std::filesystem::exists(certPath));
    auto keyPerms = std::filesystem::status(dataDir + "/key.pem").permissions();
    // Masks out the group and other bits: a key file with mode 0600 passes, one with 0640 fails on
    // the group's read bit.
    EXPECT_EQ(keyPerms & std::filesystem::perms::group_all, std::filesystem::perms::none);
    EXPECT_EQ(keyPerms & std::filesystem::perms::others_all, std::filesystem::perms::none);

    // Lives outside the block, so the answer outlasts the client that received it.
    std::optional<HttpResponse> result;
    {
        // The client closes its kept-alive connection when it goes, so the server stops at once.
        platform::HttpClient client;
        client.SetCaBundle(certPath);
        client.Send({HttpRequest::Method::Post,
                     "https://127.0.0.1:" + port + "/client-api/pinball/getId/",
                     {{"Content-Type", "application/json"}},
                     ""},
                    [&](const HttpResponse& r) { result = r; });
        ASSERT_TRUE(testing_support::PollUntil(client, [&] { return result.has_value(); }));
    }
    EXPECT_EQ(result->error, "");
    EXPECT_TRUE(nlohmann::json::parse(result->body).contains("client_api_key"));
    EXPECT_EQ(process.Stop(), 0);
}

TEST(PointsdProcessTest, RefusesAPortThatIsAlreadyInUse) {
    testing_support::TempDir dir;
    PointsdProcess first(dir.File("first"));
    std::string port = ServingPort(first);
    ASSERT_FALSE(port.empty());

    // Has a data folder of its own, so the port is the one thing the two servers compete for.
    PointsdProcess second(dir.File("second"), port);
    auto [errors, status] = second.ErrorsAndExit();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(errors, "pointsd: port " + port + " on 127.0.0.1 is already in use\n");
    EXPECT_EQ(first.Stop(), 0);
}

TEST(PointsdProcessTest, RefusesBrokenSettingsWithOneLineNamingTheFileAndField) {
    // A settings text with one bad value, and the field the error must name.
    struct Case {
        const char* settings;
        const char* field;
    };
    for (Case c : {Case{R"({"threads": 0})", "threads"},
                   Case{R"({"max_body_bytes": -1})", "max_body_bytes"}}) {
        // A new folder for each case, so no certificate or settings remain from the one before.
        testing_support::TempDir dir;
        std::filesystem::create_directories(dir.File("data"));
        const std::string file = dir.File("data/pointsd.json");
        std::ofstream(file) << c.settings;
        PointsdProcess process(dir.File("data"));
        auto [errors, status] = process.ErrorsAndExit();
        EXPECT_EQ(status, 1) << c.settings;
        // rfind with position 0 looks at the start alone, so this means "begins with"; the reason
        // after the field name is left open.
        EXPECT_EQ(errors.rfind("pointsd: " + file + ": " + c.field + ": ", 0), 0u) << errors;
        // One newline means one line, so no second message or trace follows.
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    }
}

}  // namespace
