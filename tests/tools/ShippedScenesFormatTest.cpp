/*
 * Proves on the real assets that formatting a scene or prefab does not change what the loader
 * builds from it. Two trees of links to the assets are made, and in one of them the scene and
 * prefab files are replaced by their formatted text. Each scene is then loaded from both trees
 * under equal starting conditions, and the dumps of the resulting objects are compared. Prefabs
 * are loaded through a small scene that holds one instance.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "SceneFormatter.h"
#include "app/ComponentCatalog.h"
#include "game/Util.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonRead.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Screen.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/UiSystem.h"

namespace {

namespace fs = std::filesystem;

// This scene is rewritten in both trees for each prefab in turn.
constexpr const char* kPrefabScene = "FormatCheck";

std::string ReadText(const fs::path& path) {
    std::string text;
    // An EXPECT is used because gtest's ASSERT macros can only return from void functions.
    EXPECT_TRUE(platform::JsonRead::ReadFile(path.string(), text)) << path;
    return text;
}

void WriteText(const fs::path& path, const std::string& text) {
    // The path may be a link to a shipped file. Opening it for writing would follow the link and
    // overwrite the real asset, so the link is removed first.
    fs::remove(path);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Folders are made, files are linked.
void LinkTree(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        // Folders are real so that files can be replaced in one tree without touching the other or
        // the assets.
        const fs::path target = to / entry.path().filename();
        if (entry.is_directory())
            LinkTree(entry.path(), target);
        else
            fs::create_symlink(entry.path(), target);
    }
}

std::vector<fs::path> JsonFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        // The search does not go into subfolders, so listing "scenes" leaves out the prefabs below
        // it.
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path());
    }
    // Directory iteration has no fixed order; sorting keeps the order of checks and failures the
    // same between runs.
    std::sort(files.begin(), files.end());
    return files;
}

// Two asset folders linked to the real one: "original" as shipped, "converted" with every scene
// and prefab rewritten by the formatter.
class ShippedScenesFormatTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllComponents();
        platform::Screen::SetSize(540, 960);
        // Kept absolute because link targets are built from it, and remembered here because Load
        // changes the assets path.
        real_ = fs::absolute(platform::Paths::Assets());
        fs::remove_all(root_);
        LinkTree(real_, root_ / "original");
        LinkTree(real_, root_ / "converted");
    }
    void TearDown() override {
        platform::Paths::SetAssets(real_.string());
        // With an error code `remove_all` reports a failed cleanup instead of throwing, so it
        // cannot fail the test.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    // Every scene and prefab file, relative to the assets folder.
    std::vector<fs::path> SceneFiles() const {
        std::vector<fs::path> files;
        for (const fs::path& file : JsonFiles(real_ / "scenes"))
            files.push_back(fs::relative(file, real_));
        for (const fs::path& file : JsonFiles(real_ / "scenes/prefabs"))
            files.push_back(fs::relative(file, real_));
        return files;
    }
    // The loaded scene's objects as the loader dumps them, or the load error.
    nlohmann::json Load(const std::string& folder, const std::string& scene) {
        platform::Paths::SetAssets((root_ / folder).string());
        // Preferences, the random state and the engine start afresh on each load, so a difference
        // between two dumps comes from the files.
        platform::PlayerPrefs::OpenInMemory();
        Util::SetEncryptBase();
        platform::Random::InitState(1);
        platform::Engine engine;
        platform::InputSystem input;
        platform::UiSystem ui;
        platform::PhysicsSystem physics(physicsSettings_);
        engine.AddSystem(&input);
        engine.AddSystem(&ui);
        physics.Install(engine);
        nlohmann::json out = nlohmann::json::array();
        if (std::string error = engine.LoadSceneNow(scene); !error.empty()) {
            const std::string folderPath = (root_ / folder).string();
            // Error texts may contain the folder, which differs between "original" and
            // "converted"; without it the same failure compares equal in both.
            if (const size_t at = error.find(folderPath); at != std::string::npos)
                error.erase(at, folderPath.size());
            // A failed load turns the result from an array into a string, which callers can tell
            // apart with `is_array()`.
            out = error;
        }
        for (platform::GameObject* root : engine.RootObjects()) {
            if (out.is_array())
                out.push_back(platform::SceneLoader::Dump(*root));
            engine.Destroy(root);
        }
        engine.Frame(0.0f);
        // `input` and `ui` are destroyed before `engine`, being declared after it, so they are
        // taken out while they still exist.
        engine.RemoveSystem(&ui);
        engine.RemoveSystem(&input);
        return out;
    }
    // A prefab that refers outside itself loads only inside its scene: converted, it fails the
    // same way.
    void ExpectSameLoad(const std::string& scene) {
        const nlohmann::json original = Load("original", scene);
        const nlohmann::json converted = Load("converted", scene);
        // The comparison is on the dumped text, which is stricter than comparing the values: 1 and
        // 1.0 are equal as JSON numbers but differ as text.
        EXPECT_EQ(original.dump(), converted.dump())
            << scene << " loads differently once converted; first differences: "
            << nlohmann::json::diff(original, converted).dump().substr(0, 2000);
    }

    fs::path real_;
    const fs::path root_ =
        fs::temp_directory_path() / ("pinball-scene-format-" + std::to_string(getpid()));
    // Read once for the fixture, so both loads run with the same physics settings.
    platform::PhysicsSettings physicsSettings_ = platform::PhysicsSettings::LoadProject();
};

TEST_F(ShippedScenesFormatTest,
       ConvertedFilesLoadToTheSameObjectsAndFormattingAgainChangesNothing) {
    // All files are converted before the first load, since a converted scene must also find its
    // prefabs converted.
    for (const fs::path& file : SceneFiles()) {
        std::string converted;
        try {
            converted = SceneFormatter::Format(ReadText(real_ / file));
        } catch (const SceneFormatError& e) {
            FAIL() << file << ": " << e.what();
        }
        EXPECT_EQ(SceneFormatter::Format(converted), converted) << file << " is not stable";
        WriteText(root_ / "converted" / file, converted);
    }
    for (const fs::path& file : JsonFiles(real_ / "scenes")) {
        // ExpectSameLoad is also content with two equal errors, so a shipped scene is first
        // required to load at all.
        EXPECT_TRUE(Load("original", file.stem().string()).is_array()) << file;
        ExpectSameLoad(file.stem().string());
    }
    for (const fs::path& file : JsonFiles(real_ / "scenes/prefabs")) {
        // For a file Bumper.json this gives {"objects": [{"prefab": "Bumper"}]}.
        const std::string instance =
            R"({"objects": [{"prefab": ")" + file.stem().string() + R"("}]})";
        for (const char* folder : {"original", "converted"})
            WriteText(root_ / folder / "scenes" / (std::string(kPrefabScene) + ".json"), instance);
        // Every prefab is loaded under the same scene name, so the trace is what tells which one
        // failed.
        SCOPED_TRACE(file.filename().string());
        ExpectSameLoad(kPrefabScene);
    }
}

}  // namespace
