/*
 * Turns a JSON scene into engine objects and reports the first problem as one line of text, an
 * empty string meaning success. LoadJson drives the phases: Build expands prefabs and creates
 * objects with their components, ResolveReferences fills in the references that were put off,
 * CheckReferences tests the finished graph, and only then are the roots awakened. Errors travel
 * inside as LoadError, and the objects built so far are destroyed. The current component, field
 * and prefab root are kept in members, so that a reference met while reading fields can record
 * where it came from. Dump goes the other way, from object to JSON.
 */
#include "platform/core/SceneLoader.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/core/Engine.h"
#include "platform/core/JsonRead.h"
#include "platform/core/Layers.h"
#include "platform/core/Paths.h"

namespace platform {
namespace {

// Counts prefab files that are themselves based on a prefab. The instance's own file is depth 0,
// so a chain of 17 files still passes.
constexpr int kMaxPrefabDepth = 16;
// Far deeper than any table needs; the build, the copier and the dump walk trees recursively.
constexpr int kMaxObjectDepth = 64;
// Far more than any table builds; a short file that instantiates a large prefab many times
// would otherwise take memory out of all proportion to its size.
constexpr size_t kMaxObjects = 20000;
constexpr size_t kExcerptLength = 60;

// LoadJson catches this type alone, so a FieldError has to be turned into a LoadError through Fail
// before it gets there.
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The whole vocabulary of an object entry. Build rejects any other key, so a new object-level key
// has to be added here too.
const std::set<std::string, std::less<>> kObjectKeys = {
    "name",  "active",     "layer",    "position", "rotation",
    "scale", "components", "children", "prefab",   "overrides"};

// Reads the JSON keys of one component entry into its fields and remembers which were used.
class FieldReader : public FieldVisitor {
public:
    FieldReader(const nlohmann::json& entry, FieldReadContext& context, std::string& currentField)
        : entry_(entry), context_(context), currentField_(currentField) {}
    // A key absent from the entry leaves the field at the value the component was created with.
    void Visit(std::string_view name, void* field, const FieldOps& ops) override {
        auto found = entry_.find(std::string(name));
        if (found == entry_.end())
            return;
        used_.insert(std::string(name));
        // Set before the read, because DeferReference uses it for its error label.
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

// Gives the object itself or the one a component sits on, and null for a null target.
const GameObject* OwnerOf(const Object* target) {
    if (auto* object = dynamic_cast<const GameObject*>(target))
        return object;
    if (auto* component = dynamic_cast<const Component*>(target))
        return &component->gameObject();
    return nullptr;
}

// Runs over a component once every reference is resolved and keeps the first problem.
class ReferenceChecker : public FieldVisitor {
public:
    void Visit(std::string_view, void*, const FieldOps&) override {}
    // Runs after ResolveReferences, so a null here means the file never set the reference.
    void Need(std::string_view name, const Object* target) override {
        if (!target)
            Keep(name, "a required reference is missing");
    }
    // Looks for the original among the ancestors of the place its copies go to, starting with that
    // place itself. With original /Table and destination /Table/Spawner the walk meets Spawner,
    // then Table, and reports a cycle. If either reference is null there is nothing to compare.
    void CopiedInto(std::string_view name, const Object* original, const Object* into) override {
        const GameObject* from = OwnerOf(original);
        const GameObject* under = OwnerOf(into);
        if (!from || !under)
            return;
        for (const Transform* t = &under->transform(); t; t = t->parent()) {
            if (&t->gameObject() == from) {
                Keep(name, "reference cycle: '" + ReferencePath(from) + "' is copied under '" +
                               ReferencePath(under) + "', inside itself");
                return;
            }
        }
    }
    const std::string& field() const { return field_; }
    const std::string& problem() const { return problem_; }

private:
    void Keep(std::string_view field, std::string problem) {
        if (!problem_.empty())
            return;
        field_ = std::string(field);
        problem_ = std::move(problem);
    }

    std::string field_;
    std::string problem_;
};

// Stores each field under the name FieldReader looks up, so written entries use the same keys as
// read ones.
class FieldWriter : public FieldVisitor {
public:
    explicit FieldWriter(nlohmann::json& out) : out_(out) {}
    void Visit(std::string_view name, void* field, const FieldOps& ops) override {
        out_[std::string(name)] = ops.write(field);
    }

private:
    nlohmann::json& out_;
};

// A JSON value shortened for an error line.
std::string Excerpt(const nlohmann::json& value) {
    std::string text = value.dump();
    if (text.size() > kExcerptLength)
        text = text.substr(0, kExcerptLength) + "...";
    return text;
}

// An error stays one line whatever the file's names and texts hold.
std::string OneLine(std::string text) {
    for (char& c : text) {
        // The cast matters where char is signed: bytes of non-ASCII text would be negative there
        // and count as control characters.
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    }
    return text;
}

// Merges prefab-instance component entries into the prefab's list: the n-th entry of a type
// updates the n-th component of that type, or is appended.
void MergeComponents(nlohmann::json& base, const nlohmann::json& extra) {
    std::map<std::string, int> seen;
    for (const auto& entry : extra) {
        const std::string type = entry.value("type", "");
        // The number of earlier entries of this type says how many matches to pass over. With base
        // A, B, A and extra A, A, A, the first updates the first A, the second skips one and
        // updates the last A, and the third finds none left and is appended. The skip count drops
        // only on entries of the same type, as the type test comes first.
        int skip = seen[type]++;
        bool merged = false;
        for (auto& existing : base) {
            if (existing.value("type", "") != type || skip-- > 0)
                continue;
            // Replaces whole values key by key; keys the extra entry does not name stay as they
            // were.
            existing.update(entry);
            merged = true;
            break;
        }
        if (!merged)
            base.push_back(entry);
    }
}

// Adds to the end without matching names, so a child named like an existing one becomes a second
// child.
void AppendChildren(nlohmann::json& base, const nlohmann::json& extra) {
    if (!extra.contains("children"))
        return;
    if (!base.contains("children"))
        base["children"] = nlohmann::json::array();
    for (const auto& child : extra["children"])
        base["children"].push_back(child);
}

// Both sides have passed CheckShape. Children are left to the caller: an instance's own
// children are built straight from the scene file, never copied.
void MergeObject(nlohmann::json& base, const nlohmann::json& extra) {
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        // These three are not plain values: ExpandPrefab consumes "prefab" and "overrides", and
        // children go through AppendChildren or Build.
        if (it.key() == "prefab" || it.key() == "overrides" || it.key() == "children")
            continue;
        if (it.key() == "components") {
            if (!base.contains("components"))
                base["components"] = nlohmann::json::array();
            MergeComponents(base["components"], *it);
        } else {
            base[it.key()] = *it;
        }
    }
}

// Follows names from the root's children downwards: "A/B" is the child B of the child A. The first
// child of a name wins, an empty path gives the root, and a missing step gives null. Only children
// written out in the JSON are seen, not those a nested instance would get from its own prefab
// file.
nlohmann::json* FindChildSpec(nlohmann::json& root, std::string_view path) {
    nlohmann::json* node = &root;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? "" : path.substr(slash + 1);
        nlohmann::json* next = nullptr;
        if (node->contains("children")) {
            for (auto& child : (*node)["children"]) {
                if (child.is_object() && child.contains("name") && child["name"].is_string() &&
                    child["name"].get_ref<const std::string&>() == part) {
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
        // Prepends while climbing, so a Ball under Table yields "/Table/Ball".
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

// Returns an empty string on success, otherwise the problem. A named component type must be
// present and accepted by the field; without a name, the field gets either the object itself or
// the first living component it accepts, so the order of components decides.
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

// Always throws, and callers rely on that: they use the checked value right after without another
// test.
void SceneLoader::Fail(const std::string& where, const std::string& problem) const {
    throw LoadError(OneLine(file_ + ": " + where + ": " + problem));
}

std::string SceneLoader::LoadScene(const std::string& name) {
    return LoadFile(Paths::Asset("scenes/" + name + ".json"));
}

std::string SceneLoader::LoadFile(const std::string& path) {
    std::string text;
    if (!JsonRead::ReadFile(path, text))
        return path + ": cannot open the scene file";
    nlohmann::json scene;
    if (const std::string problem = JsonRead::Parse(text, scene); !problem.empty())
        return OneLine(path + ": malformed JSON: " + problem);
    return LoadJson(scene, path);
}

// The working state is reset first, so one loader can load several scenes, also after a failed
// load left its state half filled.
std::string SceneLoader::LoadJson(const nlohmann::json& scene, const std::string& fileLabel) {
    file_ = fileLabel;
    pending_.clear();
    roots_.clear();
    built_.clear();
    prefabChain_.clear();
    objectCount_ = 0;
    try {
        if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array()) {
            Fail("scene", "expected an object with an \"objects\" array");
        }
        for (const auto& spec : scene["objects"])
            Build(spec, nullptr, "", nullptr, 0);
        ResolveReferences();
        CheckReferences();
    } catch (const LoadError& e) {
        for (GameObject* root : roots_)
            engine_.Destroy(root);
        return e.what();
    }
    // Nothing is awakened before the whole file has passed, so no component starts with a
    // reference still unresolved, even one into a later root.
    for (GameObject* root : roots_)
        engine_.AwakeAndEnable(*root);
    return "";
}

// Checks just the structure that merging and building read without further tests, such as a text
// "type" in every component entry. Override entries are checked in the same way, by recursion.
// Children are not entered; Build checks each one when it reaches it.
void SceneLoader::CheckShape(const nlohmann::json& spec, const std::string& where) const {
    if (!spec.is_object())
        Fail(where, "expected a JSON object, got " + JsonTypeName(spec));
    if (spec.contains("name") && !spec["name"].is_string())
        Fail(where + " field 'name'", "expected a text, got " + JsonTypeName(spec["name"]));
    if (spec.contains("prefab") && !spec["prefab"].is_string())
        Fail(where + " field 'prefab'", "expected a prefab name");
    if (spec.contains("components")) {
        if (!spec["components"].is_array())
            Fail(where + " field 'components'", "expected an array");
        for (const auto& entry : spec["components"]) {
            if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
                Fail(where + " field 'components'", "each component needs a \"type\"");
        }
    }
    if (spec.contains("children") && !spec["children"].is_array())
        Fail(where + " field 'children'", "expected an array");
    if (spec.contains("overrides")) {
        if (!spec["overrides"].is_object())
            Fail(where + " field 'overrides'", "expected an object");
        for (auto it = spec["overrides"].begin(); it != spec["overrides"].end(); ++it)
            CheckShape(*it, where + " field 'overrides' entry '" + it.key() + "'");
    }
}

// Returns the prefab's spec with the instance merged in. Later layers win: a scale of 1 in the
// innermost prefab, 2 in the prefab based on it and 3 in the instance ends as 3, and overrides are
// applied last. The instance's own children are not part of the result.
nlohmann::json SceneLoader::ExpandPrefab(const nlohmann::json& spec, const std::string& where,
                                         int depth) {
    const std::string name = spec["prefab"].get<std::string>();
    if (depth > kMaxPrefabDepth)
        Fail(where + " field 'prefab'", "prefabs nested too deeply");
    // The chain holds the prefabs being expanded and those whose children are being built, so a
    // prefab with an instance of itself among its descendants is caught as well.
    if (std::find(prefabChain_.begin(), prefabChain_.end(), name) != prefabChain_.end())
        Fail(where + " field 'prefab'", "prefab '" + name + "' includes itself");
    const std::string path = Paths::Asset("scenes/prefabs/" + name + ".json");
    std::string text;
    // The name must be a plain file stem: an empty one, or one with a slash or backslash, fails
    // before the file is read.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos ||
        !JsonRead::ReadFile(path, text))
        Fail(where + " field 'prefab'", "cannot open prefab file " + path);
    nlohmann::json base;
    if (const std::string problem = JsonRead::Parse(text, base); !problem.empty())
        Fail(where + " field 'prefab'", "malformed JSON in " + path + ": " + problem);
    if (!base.is_object())
        Fail(where + " field 'prefab'", path + " must hold one object");
    CheckShape(base, where + " prefab file " + path);
    if (base.contains("prefab")) {
        prefabChain_.push_back(name);
        nlohmann::json inner = ExpandPrefab(base, where, depth + 1);
        prefabChain_.pop_back();
        MergeObject(inner, base);
        // The inner call leaves out the children of the spec it was given, so those of this file
        // are added here, after the inner prefab's.
        AppendChildren(inner, base);
        base = std::move(inner);
    }
    MergeObject(base, spec);
    if (spec.contains("overrides")) {
        for (auto it = spec["overrides"].begin(); it != spec["overrides"].end(); ++it) {
            nlohmann::json* target = FindChildSpec(base, it.key());
            if (!target)
                Fail(where + " field 'overrides'", "no child '" + it.key() + "' in prefab " + name);
            // Children from a prefab file have not been checked yet, and MergeObject depends on
            // their shape.
            CheckShape(*target, where + " prefab " + name + " child '" + it.key() + "'");
            MergeObject(*target, *it);
            AppendChildren(*target, *it);
        }
    }
    return base;
}

// Validates one entry, expands it if it is a prefab instance, creates the object and recurses into
// its children. The parent comes first because a child's active state is derived from it.
GameObject* SceneLoader::Build(const nlohmann::json& input, GameObject* parent,
                               const std::string& parentPath, GameObject* prefabRoot, int depth) {
    const std::string under = "object under '" + parentPath + "/'";
    // Roots have depth 0, so depths 0 to 63 make up the 64 levels allowed.
    if (depth >= kMaxObjectDepth)
        Fail(under, "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    if (!input.is_object())
        Fail(under, "expected a JSON object, got " + JsonTypeName(input));
    // Tested ahead of CheckShape because the label for that call already reads the name as text.
    if (input.contains("name") && !input["name"].is_string())
        Fail(under + " field 'name'", "expected a text, got " + JsonTypeName(input["name"]));
    CheckShape(input, input.contains("name")
                          ? "object '" + parentPath + "/" + input["name"].get<std::string>() + "'"
                          : under);
    const bool isPrefab = input.contains("prefab");
    nlohmann::json expanded;
    if (isPrefab) {
        const std::string provisional =
            parentPath + "/" + (input.contains("name") ? input["name"].get<std::string>() : "?");
        expanded = ExpandPrefab(input, "object '" + provisional + "'", 0);
        // Stays on the chain until the children are built. If something fails in between, the
        // entry is left behind and the reset in LoadJson clears it.
        prefabChain_.push_back(input["prefab"].get<std::string>());
    }
    const nlohmann::json& spec = isPrefab ? expanded : input;
    if (!spec.contains("name"))
        Fail(under, "missing \"name\"");
    const std::string path = parentPath + "/" + spec["name"].get<std::string>();
    const std::string where = "object '" + path + "'";
    // Runs on the merged spec, so a misspelt key in a prefab file stops the load as well.
    for (auto it = spec.begin(); it != spec.end(); ++it) {
        if (!kObjectKeys.count(it.key()))
            Fail(where + " field '" + it.key() + "'", "unknown field");
    }
    if (++objectCount_ > kMaxObjects)
        Fail(where, "more than " + std::to_string(kMaxObjects) + " objects in one scene");
    GameObject* object = engine_.CreateObject(spec["name"].get<std::string>(), parent);
    // Marks the object as not yet awakened; ObjectCopier::Copy reads the flag on a parent and
    // leaves copies placed under it alone.
    object->live_ = false;
    if (!parent)
        roots_.push_back(object);
    // Paths starting with "./" count from the nearest enclosing instance, so a nested instance
    // takes over for its own subtree.
    if (isPrefab)
        prefabRoot = object;
    ApplyTransform(spec, *object, where);
    // Has to be set just before the components are read, as DeferReference stores it. Building
    // children overwrites it, which is why the components come first.
    currentPrefabRoot_ = prefabRoot;
    AddComponents(spec, *object, where);
    BuildChildren(spec, *object, path, prefabRoot, depth);
    if (isPrefab) {
        // The instance's own children, which MergeObject left out of the expanded spec. They
        // follow the prefab's children and share its root for "./" paths.
        BuildChildren(input, *object, path, prefabRoot, depth);
        prefabChain_.pop_back();
    }
    return object;
}

void SceneLoader::BuildChildren(const nlohmann::json& spec, GameObject& object,
                                const std::string& path, GameObject* prefabRoot, int depth) {
    if (!spec.contains("children"))
        return;
    for (const auto& child : spec["children"])
        Build(child, &object, path, prefabRoot, depth + 1);
}

void SceneLoader::ApplyTransform(const nlohmann::json& spec, GameObject& object,
                                 const std::string& where) {
    // A missing key gives the fallback. A malformed value is reported with the object and key,
    // which the field reader itself does not know.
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
        // An object that is active itself still counts as inactive below an inactive parent.
        object.activeInHierarchy_ =
            object.activeSelf_ && (!parent || parent->gameObject().activeInHierarchy());
    }
    if (spec.contains("layer")) {
        const auto& layer = spec["layer"];
        // A layer may be a number from 0 to kCount - 1 or a name. Any other kind of value leaves
        // -1 and fails below, as does a number out of range.
        int index = -1;
        if (const auto number = JsonRead::Integer(layer, 0, Layers::kCount - 1))
            index = static_cast<int>(*number);
        if (layer.is_string())
            index = Layers::NameToLayer(layer.get<std::string>());
        if (index < 0 || index >= Layers::kCount) {
            Fail(where + " field 'layer'", "unknown layer " + Excerpt(layer));
        }
        object.SetLayer(index);
    }
}

void SceneLoader::AddComponents(const nlohmann::json& spec, GameObject& object,
                                const std::string& where) {
    if (!spec.contains("components"))
        return;
    for (const auto& entry : spec["components"]) {
        const std::string typeName = entry["type"].get<std::string>();
        const ComponentType* type = ComponentRegistry::Find(typeName);
        if (!type)
            Fail(where + " component '" + typeName + "'", "unknown component type");
        Component* component = engine_.AttachComponent(object, *type);
        const std::string componentWhere = where + " component '" + typeName + "'";
        // Kept with its label for CheckReferences, which runs long after this entry has been read.
        built_.push_back({component, componentWhere});
        // Set before the visit, since reading a reference field may call DeferReference.
        currentWhere_ = componentWhere;
        FieldReader reader(entry, *this, currentField_);
        try {
            component->VisitFields(reader);
        } catch (const FieldError& e) {
            Fail(componentWhere + " field '" + reader.failedField() + "'", e.what());
        }
        // Possible only after the visit, when used() is complete. "type" and "enabled" belong to
        // the loader and are not component fields.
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

// The target may stand later in the file, so only the path and the assignment are stored. The
// label and prefab root are captured now, because the members move on with the next component.
void SceneLoader::DeferReference(const std::string& path, Assign assign) {
    pending_.push_back({path, std::move(assign), currentWhere_ + " field '" + currentField_ + "'",
                        currentPrefabRoot_});
}

void SceneLoader::ResolveReferences() {
    for (const Pending& p : pending_) {
        // "./Arm/Tip#Joint" splits into the object path "./Arm/Tip" and the type "Joint". Without
        // a '#' the type is empty and the field itself decides what it accepts.
        const size_t hash = p.path.find('#');
        const std::string objectPath = p.path.substr(0, hash);
        const std::string type = hash == std::string::npos ? "" : p.path.substr(hash + 1);
        GameObject* target = nullptr;
        if (objectPath.rfind("./", 0) == 0 || objectPath == ".") {
            Transform* t = p.prefabRoot ? &p.prefabRoot->transform() : nullptr;
            std::string_view rest =
                objectPath.size() > 2 ? std::string_view(objectPath).substr(2) : "";
            // For "./Arm/Tip" this finds Arm under the prefab root, then Tip under Arm. For "."
            // the rest is empty and the root itself is the target. Outside a prefab t starts as
            // null and the reference is reported as broken, as is a path that starts with neither
            // "." nor "/".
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

// A separate pass, because the cycle test compares two references and needs both resolved.
void SceneLoader::CheckReferences() {
    for (const auto& [component, where] : built_) {
        ReferenceChecker checker;
        component->VisitFields(checker);
        if (!checker.problem().empty())
            Fail(where + " field '" + checker.field() + "'", checker.problem());
    }
}

// Writes the current state of one object and its subtree, using only keys that Build accepts.
// Prefab instances come out as plain objects, and destroyed children and components are skipped.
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
        // A list of pairs that each start with a text becomes a JSON object, to which the writer
        // then adds the fields.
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
