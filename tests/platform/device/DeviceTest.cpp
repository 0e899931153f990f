/*
 * Checks how the device layer turns locale names, language codes and environment variables into a
 * language, and which web addresses it agrees to open. Tables of cases feed the locale and address
 * tests, one test per row. The language override and the URL opener are static settings of Device,
 * and environment variables belong to the whole process, so tests that change them put them back
 * before the next one runs.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "platform/device/Device.h"

using platform::Device;
using platform::LanguageFromCode;
using platform::LanguageFromLocale;
using platform::SystemLanguage;

namespace {

struct LocaleCase {
    const char* locale;
    SystemLanguage language;
    // GoogleTest uses this to print the parameter, so a failing case shows its locale text.
    friend std::ostream& operator<<(std::ostream& out, const LocaleCase& c) {
        return out << '"' << c.locale << '"';
    }
};

class LocaleTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleTest, NamesItsLanguage) {
    EXPECT_EQ(LanguageFromLocale(GetParam().locale), GetParam().language) << GetParam().locale;
}

// Letter case and either separator are accepted, and an encoding or modifier after the name does
// not matter. Chinese also needs the region or script: CN gives Simplified, TW and Hant give
// Traditional. The whole language part must match, so jaa is not taken for ja.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocaleTest,
    ::testing::Values(LocaleCase{"ja_JP.UTF-8", SystemLanguage::Japanese},
                      LocaleCase{"ja", SystemLanguage::Japanese},
                      LocaleCase{"en_US.UTF-8", SystemLanguage::English},
                      LocaleCase{"EN-gb", SystemLanguage::English},
                      LocaleCase{"de_DE@euro", SystemLanguage::German},
                      LocaleCase{"zh_CN.GB2312", SystemLanguage::ChineseSimplified},
                      LocaleCase{"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
                      LocaleCase{"zh-Hant-HK", SystemLanguage::ChineseTraditional},
                      LocaleCase{"C", SystemLanguage::Unknown},
                      LocaleCase{"POSIX", SystemLanguage::Unknown},
                      LocaleCase{"", SystemLanguage::Unknown},
                      LocaleCase{"jaa_XX", SystemLanguage::Unknown},
                      LocaleCase{"nl_NL", SystemLanguage::Unknown}));

// Unlike LanguageFromLocale, which answers Unknown, this returns an empty optional for a code it
// does not accept, so a caller can tell a bad argument from a language.
TEST(LanguageCodeTest, AcceptsTheCommandLineCodes) {
    EXPECT_EQ(LanguageFromCode("ja"), SystemLanguage::Japanese);
    EXPECT_EQ(LanguageFromCode("EN"), SystemLanguage::English);
    EXPECT_EQ(LanguageFromCode("japanese"), std::nullopt);
    EXPECT_EQ(LanguageFromCode(""), std::nullopt);
}

// Sets locale variables for one test and puts the old values back.
class LocaleEnvironment : public ::testing::Test {
protected:
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // Copies the old value into a string before the change, since setenv and unsetenv may
        // invalidate the pointer from getenv. An empty optional records that the variable was not
        // set.
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    void TearDown() override {
        // Undoes the changes newest first, because one variable may be saved several times. If
        // LC_ALL is set three times, the oldest saved value is written last, and that is the one
        // from before the test.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                unsetenv(it->first.c_str());
            }
        }
        Device::SetLanguageOverride(std::nullopt);
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(LocaleEnvironment, LcAllWinsOverLcMessagesOverLang) {
    // Clears what the shell may have passed in, so that only the values set below take part.
    Set("LANGUAGE", nullptr);
    Set("LC_ALL", nullptr);
    Set("LC_MESSAGES", "ja_JP.UTF-8");
    Set("LANG", "en_US.UTF-8");
    EXPECT_EQ(Device::systemLanguage(), SystemLanguage::Japanese);
    Set("LC_ALL", "fr_FR.UTF-8");
    EXPECT_EQ(Device::systemLanguage(), SystemLanguage::French);
    // C names no language and LC_MESSAGES is now unset, which leaves LANG with en_US to decide.
    Set("LC_ALL", "C");
    Set("LC_MESSAGES", nullptr);
    EXPECT_EQ(Device::systemLanguage(), SystemLanguage::English)
        << "a neutral locale falls through to the next variable";
}

TEST_F(LocaleEnvironment, OverrideWinsUntilCleared) {
    Set("LC_ALL", "en_US.UTF-8");
    Device::SetLanguageOverride(SystemLanguage::Japanese);
    EXPECT_EQ(Device::systemLanguage(), SystemLanguage::Japanese);
    // DetectLanguage still reports what the environment says while an override is active.
    EXPECT_EQ(Device::DetectLanguage(), SystemLanguage::English);
    Device::SetLanguageOverride(std::nullopt);
    EXPECT_EQ(Device::systemLanguage(), SystemLanguage::English);
}

struct UrlCase {
    const char* url;
    bool accepted;
    friend std::ostream& operator<<(std::ostream& out, const UrlCase& c) {
        return out << '"' << c.url << '"';
    }
};

class WebAddressTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(WebAddressTest, OnlyHttpAndHttpsAddressesOpen) {
    std::vector<std::string> opened;
    // Stands in for the real opener and always reports success, so a false result from OpenURL
    // comes from its own check of the address. The count below also shows that a refused address
    // never reaches the opener.
    Device::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    EXPECT_EQ(Device::OpenURL(GetParam().url), GetParam().accepted);
    EXPECT_EQ(opened.size(), GetParam().accepted ? 1u : 0u);
    // The lambda refers to the local list, so it must be replaced before that list goes out of
    // scope.
    Device::SetUrlOpener({});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WebAddressTest,
    ::testing::Values(
        UrlCase{"https://example.com/terms", true}, UrlCase{"http://example.com", true},
        UrlCase{"HTTPS://example.com/a?b=c#d", true}, UrlCase{"https://", false},
        UrlCase{"https:///path", false}, UrlCase{"file:///etc/passwd", false},
        UrlCase{"javascript:alert(1)", false}, UrlCase{"ftp://example.com", false},
        UrlCase{"example.com", false}, UrlCase{"", false}, UrlCase{"https://exa mple.com", false},
        UrlCase{"https://example.com/\n--flag", false}, UrlCase{"-https://example.com", false}));

TEST(DeviceTest, FoldersAndScreenComeFromThePlatform) {
    EXPECT_FALSE(Device::assetsFolder().empty());
    EXPECT_FALSE(Device::dataFolder().empty());
    EXPECT_GT(Device::screenWidth(), 0);
    EXPECT_GT(Device::screenHeight(), 0);
}

TEST(DeviceTest, VibrateWithoutAVibratorJustLogs) {
    // There is nothing to compare; the test passes if the call returns normally.
    Device::Vibrate();
}

}  // namespace
