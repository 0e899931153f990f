/*
 * Reads a JSON array of timed touches, keys and waits, and hands the entries out as time passes.
 * Load() passes the file's text to Parse(), which builds entries with ReadEntry(), adds the script
 * and entry number to an EntryError, and sorts the result. TakeDue() then walks the entries with
 * next_, which only moves forward, so none is given out twice. Sorting and walking both treat a
 * wait as a barrier that later entries cannot cross.
 */
#include "platform/input/InputScript.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/core/JsonRead.h"
#include "platform/input/KeyNames.h"

namespace platform {
namespace {

using nlohmann::json;

// A problem with one entry; the caller adds the file and the entry number.
struct EntryError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An entry shortened for a message.
std::string Excerpt(const json& value) {
    constexpr size_t kLength = 80;
    std::string text = value.dump();
    // Text of 100 bytes comes out as its first 80 plus "...", 83 in all; text of exactly 80 is
    // left whole.
    return text.size() > kLength ? text.substr(0, kLength) + "..." : text;
}

void ReadTouch(const json& touch, InputScriptEntry& entry) {
    if (touch.is_string()) {
        const std::string side = touch.get<std::string>();
        if (side != "left" && side != "right") {
            throw EntryError("\"touch\" must be \"left\", \"right\" or [x, y], got \"" + side +
                             "\"");
        }
        entry.kind = InputScriptEntry::Kind::SideTouch;
        entry.side = side == "left" ? ScreenSide::Left : ScreenSide::Right;
        return;
    }
    // A value of the wrong shape leaves both empty without being indexed, so the single test below
    // covers bad shapes and bad numbers alike.
    const auto x = touch.is_array() && touch.size() == 2 ? JsonRead::Float(touch[0]) : std::nullopt;
    const auto y = touch.is_array() && touch.size() == 2 ? JsonRead::Float(touch[1]) : std::nullopt;
    if (!x || !y)
        throw EntryError("\"touch\" must be \"left\", \"right\" or [x, y]");
    entry.kind = InputScriptEntry::Kind::Touch;
    entry.position = {*x, *y};
}

constexpr double kLongestWaitTimeout = 3600.0;

// Both bounds are inclusive. The type test has to come first, since get<double>() throws on a
// string or an object.
bool IsSeconds(const json& value, double least, double most) {
    return value.is_number() && std::isfinite(value.get<double>()) &&
           value.get<double>() >= least && value.get<double>() <= most;
}

void ReadWait(const json& item, InputScriptEntry& entry) {
    // Fields of the other kinds, such as "down" or "id", are errors here too, so a misplaced or
    // misspelt name is reported instead of ignored.
    for (const auto& [name, value] : item.items()) {
        if (name != "t" && name != "wait" && name != "timeout")
            throw EntryError("unknown field \"" + name + "\" in a wait");
    }
    // ReadEntry() calls this only after finding "wait"; operator[] on a const object requires the
    // key to exist.
    const json& wait = item["wait"];
    // Exactly one member is allowed, so wait.begin() is the "scene" or "active" value itself. The
    // tests run left to right, and begin() is reached only once that member is known to exist.
    if (!wait.is_object() || wait.size() != 1 ||
        !(wait.contains("scene") || wait.contains("active")) || !wait.begin()->is_string() ||
        wait.begin()->get<std::string>().empty()) {
        throw EntryError(
            "\"wait\" must be {\"scene\": \"Name\"} or {\"active\": \"/Path/To/Object\"}");
    }
    entry.kind = InputScriptEntry::Kind::Wait;
    if (wait.contains("scene")) {
        entry.waitScene = wait["scene"].get<std::string>();
    } else {
        entry.waitActive = wait["active"].get<std::string>();
        // front() needs a non-empty string, which the test on `wait` above has ensured.
        if (entry.waitActive.front() != '/')
            throw EntryError("\"active\" must be a path from the scene root, as \"/Canvas/Panel\"");
    }
    if (const auto timeout = item.find("timeout"); timeout != item.end()) {
        // IsSeconds() accepts its lower bound, so zero is refused separately: 0.5 and 3600 pass, 0
        // and 3601 do not.
        if (!IsSeconds(*timeout, 0.0, kLongestWaitTimeout) || timeout->get<double>() == 0.0)
            throw EntryError("\"timeout\" must be wall seconds, more than 0 and at most 3600");
        entry.timeoutSeconds = timeout->get<double>();
    }
}

InputScriptEntry ReadEntry(const json& item) {
    if (!item.is_object())
        throw EntryError("an entry must be an object");
    InputScriptEntry entry;
    const auto time = item.find("t");
    const bool isWait = item.contains("wait");
    // Only a wait may leave out "t"; it then keeps time 0.0 and is due as soon as the entries
    // before it have been taken.
    if (time == item.end() && !isWait)
        throw EntryError("\"t\" must be a number of seconds, 0 or more");
    if (time != item.end()) {
        if (!IsSeconds(*time, 0.0, std::numeric_limits<double>::max()))
            throw EntryError("\"t\" must be a number of seconds, 0 or more");
        entry.time = time->get<double>();
    }
    if (isWait) {
        ReadWait(item, entry);
        return entry;
    }
    for (const auto& [name, value] : item.items()) {
        if (name != "t" && name != "touch" && name != "key" && name != "down" && name != "id") {
            throw EntryError("unknown field \"" + name + "\"");
        }
    }

    const bool hasTouch = item.contains("touch");
    // Equal answers mean that both fields are present or neither is, so one comparison rejects
    // both cases.
    if (hasTouch == item.contains("key"))
        throw EntryError("needs exactly one of \"touch\", \"key\"");
    if (hasTouch) {
        ReadTouch(item["touch"], entry);
    } else {
        const json& key = item["key"];
        const auto parsed = key.is_string() ? KeyFromName(key.get<std::string>()) : std::nullopt;
        if (!parsed)
            throw EntryError("unknown key " + Excerpt(key));
        entry.kind = InputScriptEntry::Kind::Key;
        entry.key = *parsed;
    }
    // Left out, "down" stays an empty optional, which is what marks the entry as a tap.
    if (const auto down = item.find("down"); down != item.end()) {
        if (!down->is_boolean())
            throw EntryError("\"down\" must be true or false");
        entry.down = down->get<bool>();
    }
    if (const auto id = item.find("id"); id != item.end()) {
        // Depends on `kind` having been set above: "left" and "right" give SideTouch, so they
        // cannot carry an "id".
        if (entry.kind != InputScriptEntry::Kind::Touch) {
            throw EntryError("\"id\" belongs to a touch at a position");
        }
        // Compared as long long so that get<int>() below only sees values that fit.
        if (!id->is_number_integer() || id->get<long long>() < 0 ||
            id->get<long long>() > 1000000) {
            throw EntryError("\"id\" must be a whole number from 0 to 1000000");
        }
        entry.fingerId = id->get<int>();
    }
    return entry;
}

}  // namespace

InputScript InputScript::Load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw InputScriptError("input script '" + path + "': cannot be read");
    std::ostringstream text;
    text << file.rdbuf();
    return Parse(text.str(), path);
}

InputScript InputScript::Parse(std::string_view text, const std::string& source) {
    const std::string where = "input script '" + source + "'";
    json root;
    // An empty problem text means the parse succeeded and `root` is filled.
    if (const std::string problem = JsonRead::Parse(text, root); !problem.empty())
        throw InputScriptError(where + ": not valid JSON: " + problem);
    if (!root.is_array())
        throw InputScriptError(where + ": must be a JSON array of entries");
    InputScript script;
    script.source_ = where;
    for (size_t i = 0; i < root.size(); ++i) {
        // Numbered from 0 in file order, before any sorting, so a message points to the entry's
        // place in the file.
        const std::string name = "entry " + std::to_string(i) + " " + Excerpt(root[i]);
        try {
            script.entries_.push_back(ReadEntry(root[i]));
        } catch (const EntryError& e) {
            throw InputScriptError(where + ": " + name + ": " + e.what());
        }
        script.entries_.back().description = name;
    }
    // Time order within each stretch between two waits; a wait itself stays where it is.
    auto from = script.entries_.begin();
    // Times 2, 1, wait, 0.5, 0.2 become 1, 2, wait, 0.2, 0.5.
    while (from != script.entries_.end()) {
        auto wait = std::find_if(from, script.entries_.end(), [](const InputScriptEntry& e) {
            return e.kind == InputScriptEntry::Kind::Wait;
        });
        // Stable, so entries with equal times keep their file order, for example a press and a
        // release both at 1.0.
        std::stable_sort(from, wait, [](const InputScriptEntry& a, const InputScriptEntry& b) {
            return a.time < b.time;
        });
        // Steps over the wait to the next stretch; at the end of the list there is nothing to step
        // over, and adding 1 would pass the end.
        from = wait == script.entries_.end() ? wait : wait + 1;
    }
    return script;
}

std::vector<InputScriptEntry> InputScript::TakeDue(double time) {
    std::vector<InputScriptEntry> due;
    // Stopping at the first entry that is not yet due relies on the order made in Parse().
    while (next_ < entries_.size() && entries_[next_].time <= time) {
        due.push_back(entries_[next_++]);
        // The wait is the last entry of its batch. With a touch at 1, a wait and a touch at 0,
        // TakeDue(5) returns the first touch and the wait; the second touch is left for the next
        // call, although its time has passed.
        if (due.back().kind == InputScriptEntry::Kind::Wait)
            break;
    }
    return due;
}

}  // namespace platform
