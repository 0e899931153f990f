#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/core/Fields.h"

namespace platform {

class Component;
class Engine;
class GameObject;

// Builds objects from scene files (assets/scenes/NAME.json) and prefabs
// (assets/scenes/prefabs/NAME.json). A scene file is {"objects": [object...]}; an object is
//   {"name", "active", "layer" (index or name), "position", "rotation" (Euler degrees), "scale",
//    "components": [{"type": "Bumper", "enabled": true, <field>: <value>...}],
//    "children": [object...]}
// or a prefab instance {"prefab": "Bumper", <the same keys as overrides>}: its keys replace the
// prefab root's, its components merge into the prefab's components of the same type (in order)
// or are added, its children are appended, and "overrides": {"Child/Path": {object keys}}
// changes objects inside the prefab.
// References are "/Root/Child" (from the scene root) or "./Child" (from the enclosing prefab
// instance), optionally with "#Type" naming the component.
// Every failure is one line naming the file, the object path and the field.
class SceneLoader : private FieldReadContext {
public:
    explicit SceneLoader(Engine& engine) : engine_(engine) {}

    // Loads a scene into the engine; the objects get Awake/OnEnable once all are built.
    // Returns "" or the error text (nothing of the failed scene is left behind).
    std::string LoadScene(const std::string& name);
    std::string LoadFile(const std::string& path);
    std::string LoadJson(const nlohmann::json& scene, const std::string& fileLabel);

    // The components and fields of an object tree, written as scene-file JSON.
    static nlohmann::json Dump(const GameObject& object);

private:
    struct Pending {
        std::string path;
        Assign assign;
        std::string where;
        GameObject* prefabRoot;
    };

    // `depth` counts the objects above this one.
    GameObject* Build(const nlohmann::json& spec, GameObject* parent, const std::string& parentPath,
                      GameObject* prefabRoot, int depth);
    void BuildChildren(const nlohmann::json& spec, GameObject& object, const std::string& path,
                       GameObject* prefabRoot, int depth);
    // Fails unless the keys that prefab merging walks have the types it needs.
    void CheckShape(const nlohmann::json& spec, const std::string& where) const;
    // The prefab's root object with the instance's keys merged in, but not the instance's own
    // children, which the caller builds from the instance.
    nlohmann::json ExpandPrefab(const nlohmann::json& spec, const std::string& where, int depth);
    void ApplyTransform(const nlohmann::json& spec, GameObject& object, const std::string& where);
    void AddComponents(const nlohmann::json& spec, GameObject& object, const std::string& where);
    void ResolveReferences();
    // Required references are set and no template is copied into itself.
    void CheckReferences();
    void DeferReference(const std::string& path, Assign assign) override;
    [[noreturn]] void Fail(const std::string& where, const std::string& problem) const;

    Engine& engine_;
    std::string file_;
    std::vector<Pending> pending_;
    std::vector<GameObject*> roots_;
    // Every component built, with the object path and type that name it in errors.
    std::vector<std::pair<Component*, std::string>> built_;
    // The prefab files being expanded, outermost first: one that includes itself is an error.
    std::vector<std::string> prefabChain_;
    // Objects built by this load, prefab contents included.
    size_t objectCount_ = 0;
    std::string currentWhere_;
    std::string currentField_;
    GameObject* currentPrefabRoot_ = nullptr;
};

}  // namespace platform
