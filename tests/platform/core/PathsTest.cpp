/*
 * Points the data folder at directories with different starting modes and checks the mode each one
 * ends with.
 */
#include "platform/core/Paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The mask keeps the sticky bit along with the nine permission bits, so 01777 and 0777 compare as
// different.
fs::perms Mode(const fs::path& path) {
    return fs::status(path).permissions() & fs::perms::mask;
}

TEST(PathsTest, TheDataFolderIsMadeOwnerOnlyButASharedFolderIsLeftAlone) {
    const fs::path root = fs::temp_directory_path() / ("paths-test-" + std::to_string(::getpid()));
    // The data path is shared by the whole process, so the old one is set back at the end.
    const std::string previous = platform::Paths::Data();
    struct Case {
        const char* name;
        fs::perms before;  // none: the folder does not exist yet
        fs::perms after;
    };
    for (const Case& c : {Case{"new", fs::perms::none, fs::perms(0700)},
                          Case{"open to all", fs::perms(0755), fs::perms(0700)},
                          Case{"group writable", fs::perms(0770), fs::perms(0700)},
                          Case{"already private", fs::perms(0700), fs::perms(0700)},
                          Case{"shared", fs::perms(01777), fs::perms(01777)}}) {
        const fs::path folder = root / c.name / "pinball";
        if (c.before != fs::perms::none) {
            // The mode is set in a separate step because the umask could trim the one given at
            // creation.
            fs::create_directories(folder);
            fs::permissions(folder, c.before);
        }
        platform::Paths::SetData(folder.string());
        EXPECT_EQ(platform::Paths::Data(), folder.string());
        EXPECT_EQ(Mode(folder), c.after) << c.name;
    }
    platform::Paths::SetData(previous);
    fs::remove_all(root);
}

}  // namespace
