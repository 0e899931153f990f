/*
 * Turns JSON into an AnimatorController, or throws an AnimatorControllerError that names the
 * source and the item at fault. FromFile reads the bytes and hands them to FromText, which parses
 * them and hands the document to FromJson, where a Parser made for that one call walks it. The
 * Parser fills the controller through out_, section by section, in an order that lets names be
 * turned into indices as soon as they are met. The first problem ends the read by exception, so a
 * caller gets a complete controller or none.
 */
#include "platform/anim/AnimatorControllerReader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <set>
#include <sstream>

#include "platform/anim/AnimBehaviours.h"

namespace platform {
namespace {

using nlohmann::json;

// Reads one controller document, throwing errors that name the source and the item.
class Parser {
public:
    explicit Parser(std::string source) : source_(std::move(source)) {}

    // Sections are read in dependency order, whatever their order in the document: states look up
    // clips, the default state and transitions look up states, and conditions look up parameters.
    // Reading one too early would report valid names as unknown.
    std::shared_ptr<AnimatorController> Read(const json& in) {
        Object(in, "the document");
        Keys(in, "the document", {"parameters", "clips", "states", "defaultState", "transitions"});
        auto controller = std::make_shared<AnimatorController>();
        // out_ borrows the object that the local shared pointer owns; the Read helpers use it both
        // to append items and to look up those already added.
        out_ = controller.get();
        for (const json& p : List(in, "parameters", "the document"))
            ReadParameter(p);
        for (const json& c : List(in, "clips", "the document"))
            ReadClip(c);
        for (const json& s : List(in, "states", "the document"))
            ReadState(s);
        // List gives an empty array for an absent key, so this catches a missing 'states' as well
        // as an empty one.
        if (out_->states.empty())
            Fail("the document", "no states");
        ReadDefaultState(in);
        const json transitions = List(in, "transitions", "the document");
        for (size_t i = 0; i < transitions.size(); ++i)
            ReadTransition(transitions[i], i);
        return controller;
    }

private:
    // Being noreturn, it lets code after a check assume the check passed, and lets CompareMode end
    // without a return. A message reads: a.json: state 'Idle': unknown clip 'Rest'.
    [[noreturn]] void Fail(const std::string& item, const std::string& why) const {
        throw AnimatorControllerError(source_ + ": " + item + ": " + why);
    }

    void Object(const json& in, const std::string& item) const {
        if (!in.is_object())
            Fail(item, "expected an object, got " + std::string(in.type_name()));
    }

    // Without this, a misspelt optional key would silently leave its default in force. Named items
    // read their name first, so that the error can say which one holds the stray key.
    void Keys(const json& in, const std::string& item,
              std::initializer_list<std::string_view> allowed) const {
        for (const auto& entry : in.items()) {
            if (std::find(allowed.begin(), allowed.end(), entry.key()) == allowed.end()) {
                Fail(item, "unknown key '" + entry.key() + "'");
            }
        }
    }

    // An absent key counts as an empty list, but an explicit null is an error. The result is a
    // copy, because the empty array has no place in the document to refer to.
    json List(const json& in, const char* key, const std::string& item) const {
        // The presence test must come first here and in the readers below: operator[] on a const
        // json requires the key to exist.
        if (!in.contains(key))
            return json::array();
        if (!in[key].is_array())
            Fail(item, std::string("'") + key + "' must be an array");
        return in[key];
    }

    std::string Name(const json& in, const char* key, const std::string& item) const {
        if (!in.contains(key) || !in[key].is_string() || in[key].get<std::string>().empty()) {
            Fail(item, std::string("'") + key + "' must be a non-empty string");
        }
        return in[key].get<std::string>();
    }

    // The fallback stands in for an absent key only; a value of the wrong type is an error. An
    // explicit empty string is returned as it is, so callers with an empty fallback treat both
    // alike.
    std::string Text(const json& in, const char* key, const std::string& item,
                     const std::string& fallback) const {
        if (!in.contains(key))
            return fallback;
        if (!in[key].is_string())
            Fail(item, std::string("'") + key + "' must be a string");
        return in[key].get<std::string>();
    }

    float Number(const json& in, const char* key, const std::string& item, float fallback) const {
        if (!in.contains(key))
            return fallback;
        if (!in[key].is_number())
            Fail(item, std::string("'") + key + "' must be a number");
        return in[key].get<float>();
    }

    // Only JSON true and false pass; 0, 1 and "true" are errors.
    bool Flag(const json& in, const char* key, const std::string& item, bool fallback) const {
        if (!in.contains(key))
            return fallback;
        if (!in[key].is_boolean())
            Fail(item, std::string("'") + key + "' must be true or false");
        return in[key].get<bool>();
    }

    // Compares with the items read so far, so it must run before the new item is appended. Each
    // kind has its own list: a clip and a state may share a name.
    template <typename T>
    void Unique(const std::vector<T>& items, const std::string& name,
                const std::string& item) const {
        if (std::any_of(items.begin(), items.end(), [&](const T& x) { return x.name == name; })) {
            Fail(item, "duplicate name");
        }
    }

    void ReadParameter(const json& in) {
        Object(in, "a parameter");
        const std::string item = "parameter '" + Name(in, "name", "a parameter") + "'";
        Keys(in, item, {"name", "type", "default"});
        AnimatorParameter p;
        p.name = in["name"].get<std::string>();
        Unique(out_->parameters, p.name, item);
        // An absent type becomes an empty string and ends in the last branch, which makes the key
        // required.
        const std::string type = Text(in, "type", item, "");
        if (type == "int") {
            p.type = AnimatorParameterType::Int;
            // The test looks at how the number is written: 2 passes, 2.0 does not. Number alone
            // would take both.
            if (in.contains("default") && !in["default"].is_number_integer()) {
                Fail(item, "'default' must be an integer");
            }
            p.defaultValue = Number(in, "default", item, 0.0f);
        } else if (type == "float") {
            p.type = AnimatorParameterType::Float;
            p.defaultValue = Number(in, "default", item, 0.0f);
        } else if (type == "bool") {
            p.type = AnimatorParameterType::Bool;
            // Defaults of all types share one float field, so true is kept as 1 and false as 0.
            p.defaultValue = Flag(in, "default", item, false) ? 1.0f : 0.0f;
        } else if (type == "trigger") {
            p.type = AnimatorParameterType::Trigger;
            if (in.contains("default"))
                Fail(item, "a trigger has no default");
        } else {
            Fail(item, "'type' must be int, float, bool or trigger");
        }
        out_->parameters.push_back(std::move(p));
    }

    void ReadClip(const json& in) {
        Object(in, "a clip");
        const std::string item = "clip '" + Name(in, "name", "a clip") + "'";
        Keys(in, item, {"name", "length", "curves"});
        AnimationClip clip;
        clip.name = in["name"].get<std::string>();
        Unique(out_->clips, clip.name, item);
        const json curves = List(in, "curves", item);
        for (size_t i = 0; i < curves.size(); ++i) {
            clip.curves.push_back(ReadCurve(curves[i], item + " curve " + std::to_string(i)));
        }
        // The fallback length is the latest last key of all curves: curves ending at 0.1 and 0.25
        // give 0.25, and a clip without curves gives 0. Calling back() relies on ReadCurve
        // refusing a curve without keys.
        float lastKey = 0.0f;
        for (const AnimationCurve& c : clip.curves)
            lastKey = std::max(lastKey, c.keys.back().time);
        clip.length = Number(in, "length", item, lastKey);
        if (clip.length < 0.0f)
            Fail(item, "'length' must not be negative");
        out_->clips.push_back(std::move(clip));
    }

    AnimationCurve ReadCurve(const json& in, const std::string& item) const {
        Object(in, item);
        Keys(in, item, {"path", "property", "interpolation", "relative", "keys"});
        AnimationCurve curve;
        curve.path = Text(in, "path", item, "");
        // The table ties the words of the format to the enum; a new property needs a row here and
        // its name in the error text below.
        static const std::pair<const char*, AnimatedProperty> kProperties[] = {
            {"position", AnimatedProperty::Position},
            {"rotation", AnimatedProperty::Rotation},
            {"scale", AnimatedProperty::Scale},
            {"active", AnimatedProperty::Active}};
        const std::string property = Text(in, "property", item, "");
        const auto* found = std::find_if(std::begin(kProperties), std::end(kProperties),
                                         [&](const auto& p) { return property == p.first; });
        if (found == std::end(kProperties)) {
            Fail(item, "'property' must be position, rotation, scale or active");
        }
        curve.property = found->second;
        const std::string interpolation = Text(in, "interpolation", item, "linear");
        // "linear" assigns nothing, so the curve keeps the interpolation that AnimationCurve
        // starts with.
        if (interpolation == "step") {
            curve.interpolation = Interpolation::Step;
        } else if (interpolation != "linear") {
            Fail(item, "'interpolation' must be linear or step");
        }
        curve.relative = Flag(in, "relative", item, false);
        // An active key is an on or off value, so there is no offset to add to a starting value.
        if (curve.relative && curve.property == AnimatedProperty::Active) {
            Fail(item, "an active flag cannot be relative");
        }
        const json keys = List(in, "keys", item);
        if (keys.empty())
            Fail(item, "no keys");
        for (size_t i = 0; i < keys.size(); ++i) {
            curve.keys.push_back(
                ReadKey(keys[i], curve.property, item + " key " + std::to_string(i)));
            // Times must rise strictly, so neighbouring keys never have a zero or negative span
            // between them. Times 0, 0.1, 0.1 fail at key 2.
            if (i > 0 && curve.keys[i].time <= curve.keys[i - 1].time) {
                Fail(item + " key " + std::to_string(i), "times must increase");
            }
        }
        return curve;
    }

    Keyframe ReadKey(const json& in, AnimatedProperty property, const std::string& item) const {
        Object(in, item);
        Keys(in, item, {"t", "v"});
        Keyframe key;
        // Number would quietly turn a missing time into 0, so presence is checked apart.
        if (!in.contains("t"))
            Fail(item, "missing 't'");
        key.time = Number(in, "t", item, 0.0f);
        if (key.time < 0.0f)
            Fail(item, "'t' must not be negative");
        if (!in.contains("v"))
            Fail(item, "missing 'v'");
        const json& v = in["v"];
        // An active flag travels in the x component as 1 or 0, which lets all properties share one
        // key type; y and z keep their initial values.
        if (property == AnimatedProperty::Active) {
            if (!v.is_boolean())
                Fail(item, "'v' must be true or false");
            key.value.x = v.get<bool>() ? 1.0f : 0.0f;
            return key;
        }
        // The size is tested before the elements are indexed below, and all three components must
        // be given, even for a uniform scale.
        if (!v.is_array() || v.size() != 3 ||
            !std::all_of(v.begin(), v.end(), [](const json& n) { return n.is_number(); })) {
            Fail(item, "'v' must be an array of 3 numbers");
        }
        key.value = Vector3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
        return key;
    }

    void ReadState(const json& in) {
        Object(in, "a state");
        const std::string item = "state '" + Name(in, "name", "a state") + "'";
        Keys(in, item, {"name", "clip", "loop", "speed", "behaviours"});
        AnimatorState state;
        state.name = in["name"].get<std::string>();
        // ReadTransition takes this name in 'from' to mean every state, so a real state with the
        // name could not be told apart from it.
        if (state.name == AnimatorController::kAnyStateName)
            Fail(item, "reserved name");
        Unique(out_->states, state.name, item);
        // Absent and null both mean a state without a clip, and state.clip keeps its initial
        // value. An empty string is not a way to say this: Name rejects it.
        if (in.contains("clip") && !in["clip"].is_null()) {
            const std::string clip = Name(in, "clip", item);
            state.clip = out_->ClipIndex(clip);
            if (state.clip < 0)
                Fail(item, "unknown clip '" + clip + "'");
        }
        state.loop = Flag(in, "loop", item, false);
        state.speed = Number(in, "speed", item, 1.0f);
        for (const json& b : List(in, "behaviours", item)) {
            if (!b.is_string())
                Fail(item, "behaviours must be class names");
            const std::string name = b.get<std::string>();
            // Only the class name is stored, but it must already be known to AnimBehaviours when
            // the controller is read, so that a wrong name fails here and not when an animator
            // plays the state.
            if (!AnimBehaviours::Has(name))
                Fail(item, "unknown behaviour class '" + name + "'");
            state.behaviours.push_back(name);
        }
        out_->states.push_back(std::move(state));
    }

    void ReadDefaultState(const json& in) {
        // Leaving the key out keeps the controller's initial defaultState. An index of -1 never
        // leaves this method, since Fail throws.
        if (!in.contains("defaultState"))
            return;
        const std::string name = Name(in, "defaultState", "the document");
        out_->defaultState = out_->StateIndex(name);
        if (out_->defaultState < 0)
            Fail("defaultState", "unknown state '" + name + "'");
    }

    void ReadTransition(const json& in, size_t index) {
        // Transitions have no name, so errors use the position, counted from 0, and add both state
        // names once they are read: transition 0 ('Idle' -> 'Squash').
        std::string item = "transition " + std::to_string(index);
        Object(in, item);
        const std::string from = Name(in, "from", item);
        const std::string to = Name(in, "to", item);
        item += " ('" + from + "' -> '" + to + "')";
        Keys(in, item, {"from", "to", "conditions", "exitTime", "duration", "canTransitionToSelf"});
        AnimatorTransition t;
        // The any-state name works only as a source. As a target it fails in StateNamed, because
        // ReadState lets no state carry it.
        t.from = from == AnimatorController::kAnyStateName ? AnimatorTransition::kAnyState
                                                           : StateNamed(from, item);
        t.to = StateNamed(to, item);
        const json conditions = List(in, "conditions", item);
        for (size_t i = 0; i < conditions.size(); ++i) {
            t.conditions.push_back(
                ReadCondition(conditions[i], item + " condition " + std::to_string(i)));
        }
        // An unset exit time differs from 0, as the any-state check below shows, so absent and
        // null leave the field unset instead of storing a fallback.
        if (in.contains("exitTime") && !in["exitTime"].is_null()) {
            t.exitTime = Number(in, "exitTime", item, 0.0f);
            if (*t.exitTime < 0.0f)
                Fail(item, "'exitTime' must not be negative");
        }
        t.duration = Number(in, "duration", item, 0.0f);
        if (t.duration < 0.0f)
            Fail(item, "'duration' must not be negative");
        t.canTransitionToSelf = Flag(in, "canTransitionToSelf", item, false);
        // With neither, nothing would limit when the transition applies, whatever state is
        // playing. A transition from a named state may go without both.
        if (t.from == AnimatorTransition::kAnyState && t.conditions.empty() && !t.exitTime) {
            Fail(item, "a transition from any state needs a condition or an exit time");
        }
        // The index is taken before the push, so it is the place the transition is about to get:
        // with two stored, the new one is 2. Each transition is listed once, under its source
        // state or in the any-state list, in document order.
        const int added = static_cast<int>(out_->transitions.size());
        if (t.from == AnimatorTransition::kAnyState) {
            out_->anyStateTransitions.push_back(added);
        } else {
            out_->states[static_cast<size_t>(t.from)].transitions.push_back(added);
        }
        out_->transitions.push_back(std::move(t));
    }

    // Wraps StateIndex so that callers get an index they can use directly: a negative result
    // becomes an error that names the transition.
    int StateNamed(const std::string& name, const std::string& item) const {
        const int index = out_->StateIndex(name);
        if (index < 0)
            Fail(item, "unknown state '" + name + "'");
        return index;
    }

    AnimatorCondition ReadCondition(const json& in, const std::string& item) const {
        Object(in, item);
        Keys(in, item, {"parameter", "mode", "value"});
        AnimatorCondition c;
        const std::string name = Name(in, "parameter", item);
        c.parameter = out_->ParameterIndex(name);
        if (c.parameter < 0)
            Fail(item, "unknown parameter '" + name + "'");
        // The declared type decides which modes and values are legal, so the parameter is resolved
        // before the rest of the condition is judged.
        const AnimatorParameterType type = out_->parameters[static_cast<size_t>(c.parameter)].type;
        const std::string mode = Text(in, "mode", item, "");
        if (type == AnimatorParameterType::Trigger) {
            if (!mode.empty() || in.contains("value"))
                Fail(item, "a trigger takes no mode or value");
            // A trigger is tested like a true bool. AnimatorParameters::ConsumeTriggers later
            // tells the two apart by the parameter's type, not by the mode.
            c.mode = ConditionMode::If;
            return c;
        }
        if (type == AnimatorParameterType::Bool) {
            // The mode is the text "true" or "false"; a bare JSON true has already failed in Text.
            if (mode != "true" && mode != "false")
                Fail(item, "a bool's mode must be true or false");
            if (in.contains("value"))
                Fail(item, "a bool takes no value");
            c.mode = mode == "true" ? ConditionMode::If : ConditionMode::IfNot;
            return c;
        }
        c.mode = CompareMode(mode, type, item);
        // Number would compare against 0 if the value were left out, so its absence is an error.
        if (!in.contains("value"))
            Fail(item, "missing 'value'");
        if (type == AnimatorParameterType::Int && !in["value"].is_number_integer()) {
            Fail(item, "'value' must be an integer");
        }
        c.threshold = Number(in, "value", item, 0.0f);
        return c;
    }

    // Greater and less are shared, so they are matched first. A float is then refused before the
    // equality modes are reached, which leaves those to ints; a missing mode arrives as an empty
    // string and fails too.
    ConditionMode CompareMode(const std::string& mode, AnimatorParameterType type,
                              const std::string& item) const {
        if (mode == "greater")
            return ConditionMode::Greater;
        if (mode == "less")
            return ConditionMode::Less;
        if (type == AnimatorParameterType::Float)
            Fail(item, "a float's mode must be greater or less");
        if (mode == "equals")
            return ConditionMode::Equals;
        if (mode == "notEqual")
            return ConditionMode::NotEqual;
        Fail(item, "an int's mode must be equals, notEqual, greater or less");
    }

    std::string source_;
    // Set by Read before any helper uses it, and not owned.
    AnimatorController* out_ = nullptr;
};

}  // namespace

// A new Parser per call means that no state carries over between documents.
std::shared_ptr<AnimatorController> AnimatorControllerReader::FromJson(const json& in,
                                                                       const std::string& source) {
    return Parser(source).Read(in);
}

std::shared_ptr<AnimatorController> AnimatorControllerReader::FromText(const std::string& text,
                                                                       const std::string& source) {
    json parsed;
    try {
        parsed = json::parse(text);
    } catch (const json::parse_error& e) {
        // Rethrown as the reader's own error type, so that callers handle bad syntax and bad
        // content in the same way.
        throw AnimatorControllerError(source + ": bad JSON: " + e.what());
    }
    return FromJson(parsed, source);
}

std::shared_ptr<AnimatorController> AnimatorControllerReader::FromFile(const std::string& path) {
    // Binary mode keeps the bytes as they are on disk, so positions in parse errors match the
    // file.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw AnimatorControllerError(path + ": cannot open the file");
    std::ostringstream text;
    // An empty file gives empty text, which then fails in FromText as bad JSON.
    text << file.rdbuf();
    return FromText(text.str(), path);
}

}  // namespace platform
