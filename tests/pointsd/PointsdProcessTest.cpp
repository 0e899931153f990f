#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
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
    explicit PointsdProcess(const std::string& dataDir) {
        int out[2];
        if (pipe(out) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execl(POINTSD_PATH, POINTSD_PATH, "--port", "0", "--data-dir", dataDir.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        output_ = fdopen(out[0], "r");
    }
    ~PointsdProcess() {
        if (output_)
            fclose(output_);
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

}  // namespace
