#include "SceneNaming.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Paths.h"

std::string NameActiveScene(platform::Engine& engine, const std::string& sceneName) {
    namespace fs = std::filesystem;
    const std::string assets = platform::Paths::Assets();
    const fs::path scratch =
        fs::temp_directory_path() / ("scene-name-" + std::to_string(::getpid()) + "-" + sceneName);
    fs::create_directories(scratch / "scenes");
    std::ofstream(scratch / "scenes" / (sceneName + ".json")) << R"({"objects": []})";
    platform::Paths::SetAssets(scratch.string());
    const std::string error = engine.LoadSceneNow(sceneName);
    platform::Paths::SetAssets(assets);
    fs::remove_all(scratch);
    return error;
}
