#include "platform/core/SceneLoader.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Paths.h"

namespace platform {
namespace {

constexpr int kMaxPrefabDepth = 16;

struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const std::set<std::string, std::less<>> kObjectKeys = {
    "name",  "active",     "layer",    "position", "rotation",
    "scale", "components", "children", "prefab",   "overrides"};

// Reads the JSON keys of one component entry into its fields and remembers which were used.
class FieldReader : public FieldVisitor {
public:
    FieldReader(const nlohmann::json& entry, FieldReadContext& context, std::string& currentField)
        : entry_(entry), context_(context), currentField_(currentField) {}
    void Visit(std::string_view name, void* field, const FieldOps& ops) override {
        auto found = entry_.find(std::string(name));
        if (found == entry_.end())
            return;
        used_.insert(std::string(name));
        currentField_ = std::string(name);
        try {
            ops.read(*found, field, context_);
        } catch (const FieldError& e) {
            failedField_ = std::string(name);
            throw;
        }
    }
    const std::set<std::string>& used() const { return used_; }
    const std::string& failedField() const { return failedField_; }

private:
    const nlohmann::json& entry_;
    FieldReadContext& context_;
    std::string& currentField_;
    std::set<std::string> used_;
    std::string failedField_;
};

class FieldWriter : public FieldVisitor {
public:
    explicit FieldWriter(nlohmann::json& out) : out_(out) {}
    void Visit(std::string_view name, void* field, const FieldOps& ops) override {
        out_[std::string(name)] = ops.write(field);
    }

private:
    nlohmann::json& out_;
};

std::string ReadFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Merges prefab-instance component entries into the prefab's list: the n-th entry of a type
// updates the n-th component of that type, or is appended.
void MergeComponents(nlohmann::json& base, const nlohmann::json& extra) {
    std::map<std::string, int> seen;
    for (const auto& entry : extra) {
        const std::string type = entry.value("type", "");
        int skip = seen[type]++;
        bool merged = false;
        for (auto& existing : base) {
            if (existing.value("type", "") != type || skip-- > 0)
                continue;
            existing.update(entry);
            merged = true;
            break;
        }
        if (!merged)
            base.push_back(entry);
    }
}

void MergeObject(nlohmann::json& base, const nlohmann::json& extra) {
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        if (it.key() == "prefab" || it.key() == "overrides")
            continue;
        if (it.key() == "components" && it->is_array()) {
            if (!base.contains("components"))
                base["components"] = nlohmann::json::array();
            MergeComponents(base["components"], *it);
        } else if (it.key() == "children" && it->is_array()) {
            if (!base.contains("children"))
                base["children"] = nlohmann::json::array();
            for (const auto& child : *it)
                base["children"].push_back(child);
        } else {
            base[it.key()] = *it;
        }
    }
}

nlohmann::json* FindChildSpec(nlohmann::json& root, std::string_view path) {
    nlohmann::json* node = &root;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? "" : path.substr(slash + 1);
        nlohmann::json* next = nullptr;
        if (node->contains("children")) {
            for (auto& child : (*node)["children"]) {
                if (child.value("name", "") == part) {
                    next = &child;
                    break;
                }
            }
        }
        if (!next)
            return nullptr;
        node = next;
    }
    return node;
}

std::string ObjectPath(const GameObject& object) {
    std::string path;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        path = "/" + t->gameObject().name + path;
    }
    return path;
}

}  // namespace

std::string JsonTypeName(const nlohmann::json& value) {
    return value.type_name();
}

std::string ReferencePath(const Object* target) {
    if (auto* object = dynamic_cast<const GameObject*>(target))
        return ObjectPath(*object);
    if (auto* component = dynamic_cast<const Component*>(target)) {
        return ObjectPath(component->gameObject()) + "#" + component->Type().name;
    }
    return "";
}

std::string AssignReference(GameObject* object, std::string_view componentType, void* field,
                            bool (*accept)(Object* candidate, void* field), bool wantsObject) {
    if (!componentType.empty()) {
        Component* c = object->GetComponentByTypeName(componentType);
        if (!c)
            return "no component " + std::string(componentType) + " on that object";
        return accept(c, field) ? ""
                                : "component " + std::string(componentType) +
                                      " is not of the type the field holds";
    }
    if (wantsObject)
        return accept(object, field) ? "" : "not an object";
    for (const auto& c : object->components()) {
        if (c->IsAlive() && accept(c.get(), field))
            return "";
    }
    return "the object has no component of the type the field holds";
}

void SceneLoader::Fail(const std::string& where, const std::string& problem) const {
    throw LoadError(file_ + ": " + where + ": " + problem);
}

std::string SceneLoader::LoadScene(const std::string& name) {
    return LoadFile(Paths::Asset("scenes/" + name + ".json"));
}

std::string SceneLoader::LoadFile(const std::string& path) {
    bool ok = false;
    const std::string text = ReadFile(path, ok);
    if (!ok)
        return path + ": cannot open the scene file";
    nlohmann::json scene;
    try {
        scene = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        return path + ": malformed JSON: " + e.what();
    }
    return LoadJson(scene, path);
}

std::string SceneLoader::LoadJson(const nlohmann::json& scene, const std::string& fileLabel) {
    file_ = fileLabel;
    pending_.clear();
    roots_.clear();
    try {
        if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array()) {
            Fail("scene", "expected an object with an \"objects\" array");
        }
        for (const auto& spec : scene["objects"])
            Build(spec, nullptr, "", nullptr, 0);
        ResolveReferences();
    } catch (const LoadError& e) {
        for (GameObject* root : roots_)
            engine_.Destroy(root);
        return e.what();
    }
    for (GameObject* root : roots_)
        engine_.AwakeAndEnable(*root);
    return "";
}

nlohmann::json SceneLoader::ExpandPrefab(const nlohmann::json& spec, const std::string& where,
                                         int depth) {
    if (depth > kMaxPrefabDepth)
        Fail(where, "prefabs nested too deeply (a prefab includes itself?)");
    if (!spec["prefab"].is_string())
        Fail(where + " field 'prefab'", "expected a prefab name");
    const std::string name = spec["prefab"].get<std::string>();
    const std::string path = Paths::Asset("scenes/prefabs/" + name + ".json");
    bool ok = false;
    const std::string text = ReadFile(path, ok);
    if (!ok)
        Fail(where + " field 'prefab'", "cannot open prefab file " + path);
    nlohmann::json base;
    try {
        base = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        Fail(where + " field 'prefab'", "malformed JSON in " + path + ": " + e.what());
    }
    if (!base.is_object())
        Fail(where + " field 'prefab'", path + " must hold one object");
    if (base.contains("prefab"))
        base = ExpandPrefab(base, where, depth + 1);
    MergeObject(base, spec);
    if (spec.contains("overrides")) {
        if (!spec["overrides"].is_object())
            Fail(where + " field 'overrides'", "expected an object");
        for (auto it = spec["overrides"].begin(); it != spec["overrides"].end(); ++it) {
            nlohmann::json* target = FindChildSpec(base, it.key());
            if (!target)
                Fail(where + " field 'overrides'", "no child '" + it.key() + "' in prefab " + name);
            MergeObject(*target, *it);
        }
    }
    return base;
}

GameObject* SceneLoader::Build(const nlohmann::json& input, GameObject* parent,
                               const std::string& parentPath, GameObject* prefabRoot, int depth) {
    if (!input.is_object())
        Fail("object under '" + parentPath + "/'", "expected a JSON object");
    const bool isPrefab = input.contains("prefab");
    const std::string provisional = parentPath + "/" + input.value("name", std::string("?"));
    const nlohmann::json spec =
        isPrefab ? ExpandPrefab(input, "object '" + provisional + "'", depth) : input;
    if (!spec.contains("name") || !spec["name"].is_string()) {
        Fail("object under '" + parentPath + "/'", "missing \"name\"");
    }
    const std::string path = parentPath + "/" + spec["name"].get<std::string>();
    const std::string where = "object '" + path + "'";
    for (auto it = spec.begin(); it != spec.end(); ++it) {
        if (!kObjectKeys.count(it.key()))
            Fail(where + " field '" + it.key() + "'", "unknown field");
    }
    GameObject* object = engine_.CreateObject(spec["name"].get<std::string>(), parent);
    object->live_ = false;
    if (!parent)
        roots_.push_back(object);
    if (isPrefab)
        prefabRoot = object;
    ApplyTransform(spec, *object, where);
    currentPrefabRoot_ = prefabRoot;
    AddComponents(spec, *object, where);
    if (spec.contains("children")) {
        if (!spec["children"].is_array())
            Fail(where + " field 'children'", "expected an array");
        for (const auto& child : spec["children"])
            Build(child, object, path, prefabRoot, depth);
    }
    return object;
}

void SceneLoader::ApplyTransform(const nlohmann::json& spec, GameObject& object,
                                 const std::string& where) {
    auto vec3 = [&](const char* key, Vector3 fallback) {
        if (!spec.contains(key))
            return fallback;
        Vector3 v;
        try {
            FieldTraits<Vector3>::Read(spec[key], v, *this);
        } catch (const FieldError& e) {
            Fail(where + " field '" + key + "'", e.what());
        }
        return v;
    };
    Transform& t = object.transform();
    t.SetLocalPosition(vec3("position", Vector3(0.0f)));
    t.SetLocalEulerAngles(vec3("rotation", Vector3(0.0f)));
    t.SetLocalScale(vec3("scale", Vector3(1.0f)));
    if (spec.contains("active")) {
        if (!spec["active"].is_boolean())
            Fail(where + " field 'active'", "expected true or false");
        object.activeSelf_ = spec["active"].get<bool>();
        const Transform* parent = t.parent();
        object.activeInHierarchy_ =
            object.activeSelf_ && (!parent || parent->gameObject().activeInHierarchy());
    }
    if (spec.contains("layer")) {
        const auto& layer = spec["layer"];
        int index = -1;
        if (layer.is_number_integer())
            index = layer.get<int>();
        if (layer.is_string())
            index = Layers::NameToLayer(layer.get<std::string>());
        if (index < 0 || index >= Layers::kCount) {
            Fail(where + " field 'layer'", "unknown layer " + layer.dump());
        }
        object.SetLayer(index);
    }
}

void SceneLoader::AddComponents(const nlohmann::json& spec, GameObject& object,
                                const std::string& where) {
    if (!spec.contains("components"))
        return;
    if (!spec["components"].is_array())
        Fail(where + " field 'components'", "expected an array");
    for (const auto& entry : spec["components"]) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            Fail(where + " field 'components'", "each component needs a \"type\"");
        }
        const std::string typeName = entry["type"].get<std::string>();
        const ComponentType* type = ComponentRegistry::Find(typeName);
        if (!type)
            Fail(where + " component '" + typeName + "'", "unknown component type");
        Component* component = engine_.AttachComponent(object, *type);
        const std::string componentWhere = where + " component '" + typeName + "'";
        currentWhere_ = componentWhere;
        FieldReader reader(entry, *this, currentField_);
        try {
            component->VisitFields(reader);
        } catch (const FieldError& e) {
            Fail(componentWhere + " field '" + reader.failedField() + "'", e.what());
        }
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            if (it.key() == "type")
                continue;
            if (it.key() == "enabled") {
                if (!it->is_boolean())
                    Fail(componentWhere + " field 'enabled'", "expected true or false");
                component->enabled_ = it->get<bool>();
                continue;
            }
            if (!reader.used().count(it.key())) {
                Fail(componentWhere + " field '" + it.key() + "'", "unknown field");
            }
        }
    }
}

void SceneLoader::DeferReference(const std::string& path, Assign assign) {
    pending_.push_back({path, std::move(assign), currentWhere_ + " field '" + currentField_ + "'",
                        currentPrefabRoot_});
}

void SceneLoader::ResolveReferences() {
    for (const Pending& p : pending_) {
        const size_t hash = p.path.find('#');
        const std::string objectPath = p.path.substr(0, hash);
        const std::string type = hash == std::string::npos ? "" : p.path.substr(hash + 1);
        GameObject* target = nullptr;
        if (objectPath.rfind("./", 0) == 0 || objectPath == ".") {
            Transform* t = p.prefabRoot ? &p.prefabRoot->transform() : nullptr;
            std::string_view rest =
                objectPath.size() > 2 ? std::string_view(objectPath).substr(2) : "";
            while (t && !rest.empty()) {
                const size_t slash = rest.find('/');
                t = t->Find(rest.substr(0, slash));
                rest = slash == std::string_view::npos ? "" : rest.substr(slash + 1);
            }
            if (t)
                target = &t->gameObject();
        } else if (!objectPath.empty() && objectPath.front() == '/') {
            target = engine_.FindByPath(objectPath);
        }
        if (!target)
            Fail(p.where, "broken reference '" + p.path + "': no such object");
        const std::string problem = p.assign(target, type);
        if (!problem.empty())
            Fail(p.where, "broken reference '" + p.path + "': " + problem);
    }
}

nlohmann::json SceneLoader::Dump(const GameObject& object) {
    nlohmann::json out;
    out["name"] = object.name;
    out["active"] = object.activeSelf();
    out["layer"] = object.layer();
    const Transform& t = object.transform();
    out["position"] = FieldTraits<Vector3>::Write(t.localPosition());
    out["rotation"] = FieldTraits<Vector3>::Write(t.localEulerAngles());
    out["scale"] = FieldTraits<Vector3>::Write(t.localScale());
    out["components"] = nlohmann::json::array();
    for (const auto& c : object.components()) {
        if (!c->IsAlive())
            continue;
        nlohmann::json entry{{"type", c->Type().name}, {"enabled", c->enabled()}};
        FieldWriter writer(entry);
        c->VisitFields(writer);
        out["components"].push_back(entry);
    }
    out["children"] = nlohmann::json::array();
    for (const Transform* child : t.children()) {
        if (child->gameObject().IsAlive())
            out["children"].push_back(Dump(child->gameObject()));
    }
    return out;
}

}  // namespace platform
