#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>

#include "TestHttpsServer.h"
#include "platform/net/HttpClient.h"

namespace {

using platform::HttpRequest;
using platform::HttpResponse;

// Starts the real executable and reads what it prints on start-up.
class PointsdProcess {
public:
    explicit PointsdProcess(const std::string& dataDir, const std::string& port = "0") {
        int out[2];
        int err[2];
        if (pipe(out) != 0 || pipe(err) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            dup2(err[1], STDERR_FILENO);
            for (int fd : {out[0], out[1], err[0], err[1]})
                close(fd);
            execl(POINTSD_PATH, POINTSD_PATH, "--port", port.c_str(), "--data-dir", dataDir.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        close(err[1]);
        output_ = fdopen(out[0], "r");
        errors_ = fdopen(err[0], "r");
    }
    ~PointsdProcess() {
        if (output_)
            fclose(output_);
        if (errors_)
            fclose(errors_);
        if (pid_ > 0 && !stopped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    std::string Line() {
        char buffer[1024];
        if (!output_ || !fgets(buffer, sizeof(buffer), output_))
            return "";
        return buffer;
    }
    // Everything written to standard error until the program exits, and its exit status.
    std::pair<std::string, int> ErrorsAndExit() {
        std::string text;
        char buffer[1024];
        while (errors_ && fgets(buffer, sizeof(buffer), errors_))
            text += buffer;
        int status = 0;
        waitpid(pid_, &status, 0);
        stopped_ = true;
        return {text, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
    }
    int Stop() {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        stopped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    FILE* output_ = nullptr;
    FILE* errors_ = nullptr;
    bool stopped_ = false;
};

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
    EXPECT_EQ(keyPerms & std::filesystem::perms::group_all, std::filesystem::perms::none);
    EXPECT_EQ(keyPerms & std::filesystem::perms::others_all, std::filesystem::perms::none);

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

// The port of a started server, from its "serving" line.
std::string ServingPort(PointsdProcess& process) {
    process.Line();
    std::smatch match;
    std::string serveLine = process.Line();
    return std::regex_search(serveLine, match, std::regex(":(\\d+)/")) ? match[1].str() : "";
}

TEST(PointsdProcessTest, RefusesAPortThatIsAlreadyInUse) {
    testing_support::TempDir dir;
    PointsdProcess first(dir.File("first"));
    std::string port = ServingPort(first);
    ASSERT_FALSE(port.empty());

    PointsdProcess second(dir.File("second"), port);
    auto [errors, status] = second.ErrorsAndExit();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(errors, "pointsd: port " + port + " on 127.0.0.1 is already in use\n");
    EXPECT_EQ(first.Stop(), 0);
}

TEST(PointsdProcessTest, RefusesBrokenSettingsWithOneLineNamingTheFileAndField) {
    struct Case {
        const char* settings;
        const char* field;
    };
    for (Case c : {Case{R"({"threads": 0})", "threads"},
                   Case{R"({"max_body_bytes": -1})", "max_body_bytes"}}) {
        testing_support::TempDir dir;
        std::filesystem::create_directories(dir.File("data"));
        const std::string file = dir.File("data/pointsd.json");
        std::ofstream(file) << c.settings;
        PointsdProcess process(dir.File("data"));
        auto [errors, status] = process.ErrorsAndExit();
        EXPECT_EQ(status, 1) << c.settings;
        EXPECT_EQ(errors.rfind("pointsd: " + file + ": " + c.field + ": ", 0), 0u) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    }
}

}  // namespace
