/*
 * Captures standard error to check that hexadecimal keys are masked in information, warning and
 * error lines, and checks how a long text is shortened to an excerpt.
 */
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::Log;

TEST(LogTest, EveryLevelWritesLinesWithCredentialsMasked) {
    const std::string key = "fedcba9876543210fedcba9876543210fedcba9876543210fedcba9876543210";
    ::testing::internal::CaptureStderr();
    Log::Info("raw answer {}", R"({"client_api_key":")" + key);
    Log::Warning(std::string_view("Token " + key));
    // A key cut off partway still counts: its first 33 characters shrink to the first four and
    // four asterisks.
    Log::Error("last read: '\"{}'", key.substr(0, 33));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("fedcba98"), std::string::npos) << log;
    EXPECT_NE(log.find(R"([I] raw answer {"client_api_key":"fedc****)"), std::string::npos) << log;
    EXPECT_NE(log.find("[W] Token fedc****"), std::string::npos) << log;
    EXPECT_NE(log.find("[E] last read: '\"fedc****'"), std::string::npos) << log;
}

TEST(LogTest, ExcerptKeepsTheStartAndNamesTheSize) {
    EXPECT_EQ(Log::Excerpt("short", 10), "short");
    EXPECT_EQ(Log::Excerpt(std::string(5000, 'x'), 3), "xxx... (5000 bytes)");
}

}  // namespace
