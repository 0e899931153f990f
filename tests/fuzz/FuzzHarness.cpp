/*
 * Runs one text through the game's own readers and returns the error message, or an empty string
 * on success. A scene text goes into a private assets folder made of links, is loaded by a fresh
 * engine, played for about a second and torn down again. The folder, the registered components and
 * the physics settings are built once and shared by later runs, while preferences and the random
 * seed are set anew so that a run can be repeated. An input script needs none of this and is
 * parsed straight from memory.
 */
#include "FuzzHarness.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/ComponentCatalog.h"
#include "game/Util.h"
#include "platform/core/Engine.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/UiSystem.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60.0f;
// The ready screen takes a tap once its opening has played (0.75 s).
constexpr int kFramesBeforeTap = 45;
// At 60 frames a second the tap is held for 0.1 s, and the 15 frames after it add 0.25 s.
constexpr int kFramesHeld = 6;
constexpr int kFramesAfterTap = 15;

// A private assets folder: the real one's files linked in, the fuzz input written over
// scenes/Ingame.json (the game plays a scene of that name as the main table) or as
// scenes/prefabs/Fuzz.json.
class FuzzAssets {
public:
    // The process id in the name keeps fuzz processes running side by side out of each other's
    // folders.
    FuzzAssets() : root_(fs::temp_directory_path() / ("pinball-fuzz-" + std::to_string(getpid()))) {
        // The path must be absolute, because a relative link target would be looked up from the
        // link's own folder. It is also read before SetAssets points the game elsewhere.
        const fs::path real = fs::absolute(platform::Paths::Assets());
        // A folder left over from an earlier process with the same id would make creating the
        // links fail.
        fs::remove_all(root_);
        LinkTree(real, root_);
        platform::Paths::SetAssets(root_.string());
    }
    ~FuzzAssets() {
        // The overload with an error code is used because a destructor must not throw. Removing
        // the tree deletes the links, not the files they point to.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    void Write(const std::string& relative, std::string_view text) const {
        // The link has to go first: opening the path while it is still a link would overwrite the
        // real asset behind it.
        fs::remove(root_ / relative);
        std::ofstream(root_ / relative, std::ios::binary | std::ios::trunc)
            .write(text.data(), static_cast<std::streamsize>(text.size()));
    }

private:
    // Folders are made, files are linked.
    static void LinkTree(const fs::path& from, const fs::path& to) {
        fs::create_directories(to);
        for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
            const fs::path target = to / entry.path().filename();
            if (entry.is_directory()) {
                LinkTree(entry.path(), target);
            } else {
                fs::create_symlink(entry.path(), target);
            }
        }
    }

    fs::path root_;
};

// What every run shares: the components, the assets folder and the physics settings.
struct World {
    // Members are built before this body runs, and in the order of declaration, so the assets path
    // is already redirected when the physics settings load.
    World() {
        RegisterAllComponents();
        platform::Screen::SetSize(540, 960);
    }
    FuzzAssets assets;
    platform::PhysicsSettings physics = platform::PhysicsSettings::LoadProject();
};

World& Shared() {
    static World world;
    return world;
}

bool IsScene(std::string_view text) {
    // With exceptions turned off, malformed text gives a discarded value that is no object, so
    // broken JSON such as a lone brace takes the prefab route.
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    return root.is_object() && root.contains("objects");
}

void Play(platform::Engine& engine, platform::InputSystem& input) {
    for (int i = 0; i < kFramesBeforeTap; ++i)
        engine.Frame(kFrame);
    const platform::Vector2 middle(270.0f, 480.0f);
    input.InjectTouch(40, middle, true);
    for (int i = 0; i < kFramesHeld; ++i)
        engine.Frame(kFrame);
    input.InjectTouch(40, middle, false);
    for (int i = 0; i < kFramesAfterTap; ++i)
        engine.Frame(kFrame);
}

}  // namespace

std::string RunScene(std::string_view text) {
    World& world = Shared();
    const std::string scene = std::string("scenes/") + kSceneName + ".json";
    if (IsScene(text)) {
        world.assets.Write(scene, text);
    } else {
        world.assets.Write("scenes/prefabs/Fuzz.json", text);
        // The scene file is rewritten as well, since an earlier run may have left its own scene
        // there.
        world.assets.Write(scene, R"({"objects": [{"prefab": "Fuzz"}]})");
    }
    // Empty preferences and a fixed seed keep one run from influencing the next, so a crash
    // depends on its input alone.
    platform::PlayerPrefs::OpenInMemory();
    Util::SetEncryptBase();
    platform::Random::InitState(1);
    platform::Engine engine;
    platform::InputSystem input;
    platform::UiSystem ui;
    platform::PhysicsSystem physics(world.physics);
    engine.AddSystem(&input);
    engine.AddSystem(&ui);
    physics.Install(engine);
    const std::string error = engine.LoadSceneNow(kSceneName);
    if (error.empty())
        Play(engine, input);
    // This also runs after a failed load, to clear whatever roots it left. The zero-length frame
    // comes before the systems are removed, so they still take part in the teardown.
    for (platform::GameObject* root : engine.RootObjects())
        engine.Destroy(root);
    engine.Frame(0.0f);
    engine.RemoveSystem(&ui);
    engine.RemoveSystem(&input);
    return error;
}

// Only the reader's own error type is turned into a message; another exception escapes and counts
// as a crash.
std::string RunInputScript(std::string_view text) {
    try {
        platform::InputScript script = platform::InputScript::Parse(text, kScriptName);
        script.TakeDue(1e9);
    } catch (const platform::InputScriptError& e) {
        return e.what();
    }
    return "";
}

}  // namespace fuzz
