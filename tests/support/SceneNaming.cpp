/*
 * Gives the engine's active scene a name by loading an empty scene from a ScratchAssets folder
 * that is deleted again on return.
 */
#include "SceneNaming.h"

#include "ScratchAssets.h"

std::string NameActiveScene(platform::Engine& engine, const std::string& sceneName) {
    ScratchAssets scratch("scene-name-" + sceneName);
    scratch.WriteScene(sceneName);
    return engine.LoadSceneNow(sceneName);
}
