/*
 * Turns the JSON text of a scene or prefab into a canonical form: keys in a fixed order, values as
 * the field code writes them, and defaults left out where no prefab lies underneath. The text is
 * parsed, then walked from file to object to component to field, with objects calling back into
 * themselves for children and overrides. Each component field is tried out on a real component of
 * its type, so those types must be registered before the first call. A problem the walk rejects is
 * thrown with the path to its place, so the caller gets the whole text or none.
 */
#include "SceneFormatter.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "SceneJsonWriter.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/JsonRead.h"

namespace {

using platform::FieldOps;
using platform::Vector3;
using OrderedJson = nlohmann::ordered_json;

// An object's keys in the order they are written.
const std::vector<std::string> kObjectKeys = {"name",      "prefab",   "active", "layer",
                                              "position",  "rotation", "scale",  "components",
                                              "overrides", "children"};

// Goes through text to change the JSON type. The parsed input keeps object keys sorted by name, so
// copied objects come out in alphabetical order, whatever their order in the file.
OrderedJson Ordered(const nlohmann::json& value) {
    return OrderedJson::parse(value.dump());
}

// Notes whether a value read held a reference: references are resolved by the loader against
// the whole scene, so their text is kept as written.
class ReferenceNoter : public platform::FieldReadContext {
public:
    // Drops the assignment and only sets the flag, so a reference field in the scratch component
    // is never filled in here.
    void DeferReference(const std::string&, Assign) override { deferred = true; }
    bool deferred = false;
};

// Points into a live component without owning it, so a slot must not be used after its component
// is destroyed.
struct FieldSlot {
    std::string name;
    void* field;
    const FieldOps* ops;
};

class FieldCollector : public platform::FieldVisitor {
public:
    void Visit(std::string_view name, void* field, const FieldOps& ops) override {
        slots.push_back({std::string(name), field, &ops});
    }
    std::vector<FieldSlot> slots;
};

// One field of a freshly made component, read from a value and written back.
class FieldProbe {
public:
    // Keeps references to both slots, so the vectors holding them must outlive the probe and must
    // not grow meanwhile.
    FieldProbe(const FieldSlot& fresh, const FieldSlot& scratch)
        : fresh_(fresh), scratch_(scratch) {}
    // What the loader makes of `value` in a new component, written out; throws FieldError.
    nlohmann::json ReadBack(const nlohmann::json& value, bool& referenced) const {
        ReferenceNoter noter;
        // Starts again from the defaults on each read. Otherwise a key missing from this value
        // would show what an earlier trial left in the scratch field.
        scratch_.ops->copy(scratch_.field, fresh_.field);
        scratch_.ops->read(value, scratch_.field, noter);
        referenced = noter.deferred;
        return scratch_.ops->write(scratch_.field);
    }
    nlohmann::json Default() const { return fresh_.ops->write(fresh_.field); }
    // Leaves out, at any depth, the object keys whose absence reads back to `target`.
    void Prune(nlohmann::json& root, nlohmann::json& node, const nlohmann::json& target) const {
        // Array items are never removed, as that would shift the ones after them; only keys inside
        // the items are tried.
        if (node.is_array()) {
            for (auto& item : node)
                Prune(root, item, target);
            return;
        }
        if (!node.is_object())
            return;
        // The keys are copied first because the loop below erases from the node it would otherwise
        // be iterating over.
        std::vector<std::string> keys;
        for (auto it = node.begin(); it != node.end(); ++it)
            keys.push_back(it.key());
        // Tries each key by erasing it and reading the whole root again. If a reader leaves absent
        // keys at their default of 0, {"a":0,"b":5} loses "a", but without "b" it reads back as 0
        // instead of 5, so "b" is put back and searched in turn.
        for (const std::string& key : keys) {
            nlohmann::json kept = node[key];
            node.erase(key);
            if (ReadsBackTo(root, target))
                continue;
            node[key] = std::move(kept);
            Prune(root, node[key], target);
        }
    }

private:
    bool ReadsBackTo(const nlohmann::json& value, const nlohmann::json& target) const {
        bool referenced = false;
        try {
            // The read must stay on the left of the &&, since it is what sets the flag tested on
            // the right.
            return ReadBack(value, referenced) == target && !referenced;
        } catch (const platform::FieldError&) {
            // A value that no longer reads without the key shows that the key is required, so it
            // counts as a mismatch and the key stays.
            return false;
        }
    }

    const FieldSlot& fresh_;
    const FieldSlot& scratch_;
};

std::vector<FieldSlot> SlotsOf(platform::Component& component) {
    FieldCollector collector;
    component.VisitFields(collector);
    return collector.slots;
}

}  // namespace

void SceneFormatter::Fail(const std::string& where, const std::string& problem) {
    throw SceneFormatError(where + ": " + problem);
}

std::string SceneFormatter::Format(std::string_view text) {
    nlohmann::json file;
    if (const std::string problem = platform::JsonRead::Parse(text, file); !problem.empty())
        Fail("file", "malformed JSON: " + problem);
    return SceneJsonWriter::Write(FormatFile(file));
}

OrderedJson SceneFormatter::FormatFile(const nlohmann::json& file) {
    if (!file.is_object())
        Fail("file", "expected a scene or prefab object");
    // Without an "objects" list the file is taken as one object, as in a prefab file.
    if (!file.contains("objects"))
        return FormatObject(file, "", file.contains("prefab"));
    if (!file["objects"].is_array())
        Fail("scene", "expected an \"objects\" array");
    OrderedJson out;
    out["objects"] = OrderedJson::array();
    for (const auto& spec : file["objects"])
        out["objects"].push_back(FormatObject(spec, "", false));
    // Other top-level keys are kept unchecked, after the objects and in alphabetical order.
    for (auto it = file.begin(); it != file.end(); ++it) {
        if (it.key() != "objects")
            out[it.key()] = Ordered(*it);
    }
    return out;
}

OrderedJson SceneFormatter::FormatObject(const nlohmann::json& spec, const std::string& parentPath,
                                         bool merged) {
    if (!spec.is_object())
        Fail("object under '" + parentPath + "/'", "expected a JSON object");
    // The path serves error messages only; a missing or non-text name shows as "?" there and is
    // not rejected.
    const bool named = spec.contains("name") && spec["name"].is_string();
    const std::string path = parentPath + "/" + (named ? spec["name"].get<std::string>() : "?");
    const std::string where = "object '" + path + "'";
    // The writing loop below visits known keys only, so without this check a misspelt key would
    // silently vanish from the output.
    for (auto it = spec.begin(); it != spec.end(); ++it) {
        if (std::find(kObjectKeys.begin(), kObjectKeys.end(), it.key()) == kObjectKeys.end())
            Fail(where + " field '" + it.key() + "'", "unknown field");
    }
    // On an instance a default is still a choice: a scale of 1 may replace a different scale in
    // the prefab. Such values are therefore written, while a plain object drops them.
    const bool instance = merged || spec.contains("prefab");
    const auto transform = [&](const char* key, float fallback) -> std::optional<OrderedJson> {
        Vector3 value;
        ReferenceNoter noter;
        try {
            platform::FieldTraits<Vector3>::Read(spec[key], value, noter);
        } catch (const platform::FieldError& e) {
            Fail(where + " field '" + key + "'", e.what());
        }
        // Only a vector with all three parts at the fallback is dropped: a scale of (1, 1, 1)
        // goes, (1, 2, 1) stays whole.
        if (!instance && value == Vector3(fallback))
            return std::nullopt;
        return Ordered(platform::FieldTraits<Vector3>::Write(value));
    };
    OrderedJson out = OrderedJson::object();
    for (const std::string& key : kObjectKeys) {
        if (!spec.contains(key))
            continue;
        const nlohmann::json& value = spec[key];
        std::optional<OrderedJson> written;
        if (key == "position" || key == "rotation") {
            written = transform(key.c_str(), 0.0f);
        } else if (key == "scale") {
            written = transform(key.c_str(), 1.0f);
        } else if (key == "active") {
            if (instance || value != true)
                written = Ordered(value);
        } else if (key == "layer") {
            if (instance || value != 0)
                written = Ordered(value);
        } else if (key == "components") {
            if (!value.is_array())
                Fail(where + " field 'components'", "expected an array");
            OrderedJson list = OrderedJson::array();
            for (const auto& entry : value)
                list.push_back(FormatComponent(entry, where, instance));
            // An empty list is left out even on an instance, unlike empty overrides, which are
            // kept.
            if (!list.empty())
                written = std::move(list);
        } else if (key == "overrides") {
            if (!value.is_object())
                Fail(where + " field 'overrides'", "expected an object");
            OrderedJson overrides = OrderedJson::object();
            // Each override is laid over an object of the prefab, so it counts as merged even
            // though it names no prefab itself.
            for (auto it = value.begin(); it != value.end(); ++it)
                overrides[it.key()] = FormatObject(*it, path + "/" + it.key(), true);
            written = std::move(overrides);
        } else if (key == "children") {
            if (!value.is_array())
                Fail(where + " field 'children'", "expected an array");
            OrderedJson children = OrderedJson::array();
            // Children are objects in their own right, so they drop defaults even under an
            // instance, unless they name a prefab themselves.
            for (const auto& child : value)
                children.push_back(FormatObject(child, path, false));
            if (!children.empty())
                written = std::move(children);
        } else {
            // Only the name and the prefab get here, and both are copied as they stand.
            written = Ordered(value);
        }
        if (written)
            out[key] = std::move(*written);
    }
    return out;
}

OrderedJson SceneFormatter::FormatComponent(const nlohmann::json& entry, const std::string& where,
                                            bool merged) {
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
        Fail(where + " field 'components'", "each component needs a \"type\"");
    const std::string typeName = entry["type"].get<std::string>();
    const platform::ComponentType* type = platform::ComponentRegistry::Find(typeName);
    const std::string componentWhere = where + " component '" + typeName + "'";
    if (!type)
        Fail(componentWhere, "unknown component type");
    OrderedJson out;
    out["type"] = typeName;
    if (entry.contains("enabled")) {
        if (!entry["enabled"].is_boolean())
            Fail(componentWhere + " field 'enabled'", "expected true or false");
        if (merged || entry["enabled"] != true)
            out["enabled"] = entry["enabled"].get<bool>();
    }
    // Added last, so the type and the enabled flag come before the fields, which follow in the
    // order the component visits them.
    out.update(FormatFields(entry, *type, componentWhere, merged));
    return out;
}

OrderedJson SceneFormatter::FormatFields(const nlohmann::json& entry,
                                         const platform::ComponentType& type,
                                         const std::string& where, bool merged) {
    // Two components of one type: the first keeps its defaults untouched, the second takes the
    // trial reads. Slots are paired by index, which relies on both visiting the same fields in the
    // same order.
    const std::unique_ptr<platform::Component> fresh = type.create();
    const std::unique_ptr<platform::Component> scratch = type.create();
    const std::vector<FieldSlot> freshSlots = SlotsOf(*fresh);
    const std::vector<FieldSlot> scratchSlots = SlotsOf(*scratch);
    std::set<std::string> known = {"type", "enabled"};
    OrderedJson out = OrderedJson::object();
    for (size_t i = 0; i < freshSlots.size(); ++i) {
        const std::string& name = freshSlots[i].name;
        // Noted before the check for presence, so the set ends up with every field the type has.
        known.insert(name);
        if (!entry.contains(name))
            continue;
        const FieldProbe probe(freshSlots[i], scratchSlots[i]);
        nlohmann::json value = entry[name];
        // What the field holds once read: a reference keeps its text, the loader resolves it.
        nlohmann::json loaded = value;
        try {
            bool referenced = false;
            const nlohmann::json target = probe.ReadBack(value, referenced);
            if (!referenced) {
                // The full form is kept apart from the pruned one for the default test below. A
                // value {"a":0} may prune to {}, which would no longer equal a default written as
                // {"a":0}.
                loaded = target;
                value = target;
                probe.Prune(value, value, target);
            }
        } catch (const platform::FieldError& e) {
            // A value merged into a prefab may lean on the prefab's other fields (a button's
            // method on its target): it is checked when the merged scene loads.
            if (!merged)
                Fail(where + " field '" + name + "'", e.what());
        }
        // A merged field is written even at its default, because leaving it out would let the
        // prefab's own value stand.
        if (merged || loaded != probe.Default())
            out[name] = Ordered(value);
    }
    // Has to follow the loop above, which fills the set of known names.
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        if (!known.count(it.key()))
            Fail(where + " field '" + it.key() + "'", "unknown field");
    }
    return out;
}
