/*
 * Checks where AssetLocator looks for the assets folder and which place wins, on small folder
 * trees built in the temporary directory. A locator gets the program's folder, the compiled-in
 * source assets and the value of the environment variable; Find returns the canonical path or
 * nothing. Places near the program come before the compiled-in one, and the variable comes last.
 */
#include "app/AssetLocator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// A scratch tree per test: build folders, installed layouts and asset folders are made in it.
class AssetLocatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id separates runs going on at once. Tests in one process share the path, so
        // it is emptied before each of them.
        root_ = fs::temp_directory_path() / ("asset-locator-" + std::to_string(::getpid()));
        fs::remove_all(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // The "scenes" subfolder is what makes a folder count as assets; MakeFolder leaves it out.
    fs::path MakeAssets(const fs::path& relative) {
        fs::create_directories(root_ / relative / "scenes");
        return root_ / relative;
    }
    fs::path MakeFolder(const fs::path& relative) {
        fs::create_directories(root_ / relative);
        return root_ / relative;
    }

    fs::path root_;
};

TEST_F(AssetLocatorTest, FindsTheSourceTreeAboveADeepBuildFolder) {
    const fs::path assets = MakeAssets("repo/assets");
    // The assets lie four levels up: from app through src, release and build to repo.
    const fs::path program = MakeFolder("repo/build/release/src/app");
    // The expected path is canonicalised too, since the temporary directory may itself be reached
    // through a symbolic link.
    EXPECT_EQ(AssetLocator(program, "", "").Find(), fs::weakly_canonical(assets));
}

TEST_F(AssetLocatorTest, PrefersAFolderNextToTheProgram) {
    // This folder could also be found by climbing from the program, so the test shows that the
    // nearer one wins.
    MakeAssets("repo/assets");
    const fs::path own = MakeAssets("repo/build/app/assets");
    EXPECT_EQ(AssetLocator(root_ / "repo/build/app", "", "").Find(), fs::weakly_canonical(own));
}

TEST_F(AssetLocatorTest, FindsAnInstalledLayout) {
    const fs::path installed = MakeAssets("usr/share/pinball/assets");
    // From usr/bin the match is one level up, then down into share/pinball/assets.
    const fs::path program = MakeFolder("usr/bin");
    EXPECT_EQ(AssetLocator(program, "", "").Find(), fs::weakly_canonical(installed));
}

TEST_F(AssetLocatorTest, FallsBackToTheCompiledInSourceTreeThenTheVariable) {
    const fs::path program = MakeFolder("elsewhere/bin");
    const fs::path source = MakeAssets("src-tree/assets");
    const fs::path variable = MakeAssets("from-variable");
    // Both folders exist here, so the source tree wins by order; in the next call its path is
    // missing and the variable's folder is used.
    EXPECT_EQ(AssetLocator(program, source, variable.string()).Find(),
              fs::weakly_canonical(source));
    EXPECT_EQ(AssetLocator(program, root_ / "missing", variable.string()).Find(),
              fs::weakly_canonical(variable));
}

TEST_F(AssetLocatorTest, AFolderWithoutScenesDoesNotCount) {
    MakeFolder("repo/assets");
    EXPECT_FALSE(AssetLocator(MakeFolder("repo/bin"), "", "").Find());
}

TEST_F(AssetLocatorTest, TheErrorNamesEveryPlaceLookedIn) {
    const fs::path program = MakeFolder("repo/build/app");
    const AssetLocator locator(program, root_ / "src-tree/assets", "");
    ASSERT_FALSE(locator.Find());
    const std::string message = locator.NotFoundMessage();
    // This loop would pass on an empty list, so the checks after it name the expected places
    // outright.
    for (const fs::path& place : locator.Candidates())
        EXPECT_NE(message.find(place.string()), std::string::npos) << place;
    EXPECT_NE(message.find((root_ / "repo/build/app/assets").string()), std::string::npos);
    EXPECT_NE(message.find((root_ / "repo/build/share/pinball/assets").string()),
              std::string::npos);
    EXPECT_NE(message.find((root_ / "src-tree/assets").string()), std::string::npos);
    EXPECT_NE(message.find("PINBALL_ASSETS"), std::string::npos);
}

}  // namespace
