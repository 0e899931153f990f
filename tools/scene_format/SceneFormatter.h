#pragma once

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {
struct ComponentType;
}

// A file the formatter cannot rewrite: one line naming the object and field.
struct SceneFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Rewrites a scene or prefab file in its canonical form, through the field lists of the
// registered components: enums by name, floats with the fewest digits that read back exactly,
// values equal to the component's defaults left out, keys in a fixed order (an object's own keys,
// then a component's type and fields in declaration order). The result loads to the same objects
// and fields as the original. Values merged into a prefab (an instance's keys and components,
// overrides) are kept even when they equal a default, since they replace the prefab's values.
class SceneFormatter {
public:
    // The canonical text of a scene or prefab file; throws SceneFormatError.
    static std::string Format(std::string_view text);

private:
    static nlohmann::ordered_json FormatFile(const nlohmann::json& file);
    // `merged`: the object's keys are merged into a prefab's rather than built as they are.
    static nlohmann::ordered_json FormatObject(const nlohmann::json& spec, const std::string& path,
                                               bool merged);
    static nlohmann::ordered_json FormatComponent(const nlohmann::json& entry,
                                                  const std::string& where, bool merged);
    static nlohmann::ordered_json FormatFields(const nlohmann::json& entry,
                                               const platform::ComponentType& type,
                                               const std::string& where, bool merged);
    [[noreturn]] static void Fail(const std::string& where, const std::string& problem);
};
