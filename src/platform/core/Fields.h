#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/EnumName.h"
#include "platform/core/JsonRead.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {

class GameObject;
class Component;

// A field value in a scene file that cannot be used; the loader adds file and object path.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What a reference field needs while a scene file is read: references are resolved after the
// whole tree exists, so they are queued here.
class FieldReadContext {
public:
    // assign receives the object the path names; it returns an error text or "" when accepted.
    using Assign = std::function<std::string(GameObject* object, std::string_view componentType)>;
    virtual ~FieldReadContext() = default;
    virtual void DeferReference(const std::string& path, Assign assign) = 0;
};

// Maps originals to their copies while an object tree is instantiated.
using RemapTable = std::unordered_map<const Object*, Object*>;

// The operations every field kind offers: one table per C++ type, built from FieldTraits<T>.
struct FieldOps {
    void (*read)(const nlohmann::json& in, void* field, FieldReadContext& context);
    nlohmann::json (*write)(const void* field);
    void (*copy)(void* destination, const void* source);
    void (*remap)(void* field, const RemapTable& table);
};

// Walks the public fields of a component in declaration order. The same list serves scene
// loading, copying and the debug dump.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void Visit(std::string_view name, void* field, const FieldOps& ops) = 0;
    // After a scene is loaded: a reference the component cannot work without, and its target.
    virtual void Need(std::string_view, const Object*) {}
    // After a scene is loaded: the component copies `original` under `into` (a copy made under
    // the original itself would contain itself).
    virtual void CopiedInto(std::string_view, const Object*, const Object*) {}

    template <typename T>
    void Field(std::string_view name, T& value);
    // A reference that must be set for the component to work; a scene without it fails to load.
    template <typename T>
    void Required(std::string_view name, Ref<T>& value) {
        Field(name, value);
        Need(name, value.get());
    }
    // A template the component copies under the object `into` names.
    template <typename T, typename Into>
    void Template(std::string_view name, Ref<T>& value, const Ref<Into>& into) {
        Field(name, value);
        CopiedInto(name, value.get(), into.get());
    }
};

std::string JsonTypeName(const nlohmann::json& value);

// Default traits: plain values read and written through nlohmann-json, copied by assignment.
template <typename T, typename Enable = void>
struct FieldTraits {
    static void Read(const nlohmann::json& in, T& field, FieldReadContext&) {
        try {
            field = in.get<T>();
        } catch (const nlohmann::json::exception&) {
            throw FieldError("wrong value type " + JsonTypeName(in));
        }
    }
    static nlohmann::json Write(const T& field) { return field; }
    static void Remap(T&, const RemapTable&) {}
};

template <>
struct FieldTraits<float> {
    static void Read(const nlohmann::json& in, float& field, FieldReadContext&);
    // The fewest decimal digits that read back to the same float; whole numbers without a
    // fraction.
    static nlohmann::json Write(const float& field);
    static void Remap(float&, const RemapTable&) {}
};

template <>
struct FieldTraits<int> {
    static void Read(const nlohmann::json& in, int& field, FieldReadContext&);
    static nlohmann::json Write(const int& field) { return field; }
    static void Remap(int&, const RemapTable&) {}
};

template <>
struct FieldTraits<bool> {
    static void Read(const nlohmann::json& in, bool& field, FieldReadContext&);
    static nlohmann::json Write(const bool& field) { return field; }
    static void Remap(bool&, const RemapTable&) {}
};

template <>
struct FieldTraits<std::string> {
    static void Read(const nlohmann::json& in, std::string& field, FieldReadContext&);
    static nlohmann::json Write(const std::string& field) { return field; }
    static void Remap(std::string&, const RemapTable&) {}
};

template <typename T>
concept NamedEnum = std::is_enum_v<T> && requires(T value) {
    EnumNames(value);
};

// The error for an enumeration value that is neither a listed name nor a listed number.
FieldError UnknownEnumValue(const nlohmann::json& in, const std::vector<std::string_view>& names);

// Enumerations are written by name and read by name or by their integer value.
template <NamedEnum T>
struct EnumText {
    static T Read(const nlohmann::json& in) {
        const std::optional<long long> number = JsonRead::Integer(in);
        for (const EnumName<T>& entry : EnumNames(T{})) {
            if ((in.is_string() && in.get_ref<const std::string&>() == entry.name) ||
                (number && *number == static_cast<long long>(entry.value)))
                return entry.value;
        }
        std::vector<std::string_view> names;
        for (const EnumName<T>& entry : EnumNames(T{}))
            names.push_back(entry.name);
        throw UnknownEnumValue(in, names);
    }
    static nlohmann::json Write(T value) {
        for (const EnumName<T>& entry : EnumNames(T{})) {
            if (entry.value == value)
                return std::string(entry.name);
        }
        return static_cast<long long>(value);
    }
};

template <typename T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
    static_assert(NamedEnum<T>,
                  "an enumeration held by a field needs EnumNames(T) beside its declaration");
    static void Read(const nlohmann::json& in, T& field, FieldReadContext&) {
        field = EnumText<T>::Read(in);
    }
    static nlohmann::json Write(const T& field) { return EnumText<T>::Write(field); }
    static void Remap(T&, const RemapTable&) {}
};

// Vectors and colours are arrays of 2, 3 or 4 numbers.
template <glm::length_t N>
struct FieldTraits<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static void Read(const nlohmann::json& in, V& field, FieldReadContext& context) {
        if (!in.is_array() || in.size() != static_cast<size_t>(N)) {
            throw FieldError("expected an array of " + std::to_string(N) + " numbers, got " +
                             JsonTypeName(in));
        }
        V read;
        for (glm::length_t i = 0; i < N; ++i)
            FieldTraits<float>::Read(in[static_cast<size_t>(i)], read[i], context);
        field = read;
    }
    static nlohmann::json Write(const V& field) {
        nlohmann::json out = nlohmann::json::array();
        for (glm::length_t i = 0; i < N; ++i)
            out.push_back(FieldTraits<float>::Write(field[i]));
        return out;
    }
    static void Remap(V&, const RemapTable&) {}
};

template <typename T>
struct FieldTraits<std::vector<T>> {
    static void Read(const nlohmann::json& in, std::vector<T>& field, FieldReadContext& context) {
        if (!in.is_array())
            throw FieldError("expected an array, got " + JsonTypeName(in));
        field.assign(in.size(), T{});
        for (size_t i = 0; i < in.size(); ++i) {
            try {
                FieldTraits<T>::Read(in[i], field[i], context);
            } catch (const FieldError& e) {
                throw FieldError("element " + std::to_string(i) + ": " + e.what());
            }
        }
    }
    static nlohmann::json Write(const std::vector<T>& field) {
        nlohmann::json out = nlohmann::json::array();
        for (const T& item : field)
            out.push_back(FieldTraits<T>::Write(item));
        return out;
    }
    static void Remap(std::vector<T>& field, const RemapTable& table) {
        for (T& item : field)
            FieldTraits<T>::Remap(item, table);
    }
};

// Checks and assigns the target of a reference path; defined with the object model.
std::string AssignReference(GameObject* object, std::string_view componentType, void* field,
                            bool (*accept)(Object* candidate, void* field), bool wantsObject);

// References are scene paths ("/PlatformRoot/Stage01", "./Child" inside a prefab) with an
// optional "#Type" naming a component; null means no reference.
template <typename T>
struct FieldTraits<Ref<T>> {
    static bool Accept(Object* candidate, void* field) {
        T* typed = dynamic_cast<T*>(candidate);
        if (!typed)
            return false;
        *static_cast<Ref<T>*>(field) = Ref<T>(typed);
        return true;
    }
    static void Read(const nlohmann::json& in, Ref<T>& field, FieldReadContext& context) {
        field = Ref<T>();
        if (in.is_null())
            return;
        if (!in.is_string())
            throw FieldError("expected a reference path, got " + JsonTypeName(in));
        Ref<T>* target = &field;
        context.DeferReference(in.get<std::string>(),
                               [target](GameObject* object, std::string_view componentType) {
                                   return AssignReference(object, componentType, target, &Accept,
                                                          std::is_same_v<T, GameObject>);
                               });
    }
    static nlohmann::json Write(const Ref<T>& field);
    static void Remap(Ref<T>& field, const RemapTable& table) {
        auto found = table.find(field.Raw());
        if (found != table.end())
            field = Ref<T>(dynamic_cast<T*>(found->second));
    }
};

std::string ReferencePath(const Object* target);

template <typename T>
nlohmann::json FieldTraits<Ref<T>>::Write(const Ref<T>& field) {
    if (!field)
        return nullptr;
    return ReferencePath(field.get());
}

template <typename T>
const FieldOps& OpsFor() {
    static const FieldOps ops{
        [](const nlohmann::json& in, void* field, FieldReadContext& context) {
            FieldTraits<T>::Read(in, *static_cast<T*>(field), context);
        },
        [](const void* field) { return FieldTraits<T>::Write(*static_cast<const T*>(field)); },
        [](void* destination, const void* source) {
            *static_cast<T*>(destination) = *static_cast<const T*>(source);
        },
        [](void* field, const RemapTable& table) {
            FieldTraits<T>::Remap(*static_cast<T*>(field), table);
        },
    };
    return ops;
}

template <typename T>
void FieldVisitor::Field(std::string_view name, T& value) {
    Visit(name, &value, OpsFor<T>());
}

}  // namespace platform

// Named enumerations inside structs that fields hold (read through nlohmann-json) use the same
// names.
template <platform::NamedEnum T>
struct nlohmann::adl_serializer<T, void> {
    static void to_json(nlohmann::json& out, const T& value) {
        out = platform::EnumText<T>::Write(value);
    }
    static void from_json(const nlohmann::json& in, T& value) {
        value = platform::EnumText<T>::Read(in);
    }
};
