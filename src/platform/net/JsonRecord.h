#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/CredentialMask.h"
#include "platform/core/Log.h"

namespace platform {

// Plain records serialised as one JSON object whose keys are the field names. A record lists
// its fields once, in order, for reading and writing:
//
//     struct GetIDAck {
//         std::string client_api_key;
//         template <typename Self, typename Visit>
//         static void Fields(Self& self, Visit& visit) { visit("client_api_key",
//         self.client_api_key); }
//     };
//
// Reading ignores keys the record does not declare and leaves a field whose key is missing (or
// null) at its default; text that is not JSON, or a value of the wrong type, is an error.
// Writing is compact and keeps the declaration order.
class JsonRecord {
public:
    // Returns "" and fills `out`, or returns the reason and leaves `out` unchanged.
    template <typename R>
    static std::string Parse(std::string_view text, R& out) {
        try {
            nlohmann::ordered_json document = nlohmann::ordered_json::parse(text);
            R parsed{};
            ReadRecord(document, parsed);
            out = std::move(parsed);
            return "";
        } catch (const nlohmann::json::exception& e) {
            // A parser's message quotes what it last read, which may be part of a credential:
            // only its start, masked, however long it is.
            return std::string("invalid JSON: ") + Log::Excerpt(CredentialMask::MaskLine(e.what()));
        } catch (const std::runtime_error& e) {
            return std::string("JSON does not fit the record: ") + e.what();
        }
    }

    template <typename R>
    static std::string Write(const R& record) {
        return ToJson(record).dump();
    }

    template <typename R>
    static nlohmann::ordered_json ToJson(const R& record) {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        Writer writer{object};
        R::Fields(record, writer);
        return object;
    }

private:
    using Json = nlohmann::ordered_json;

    static std::string TypeName(const Json& value) { return value.type_name(); }

    static void ReadValue(const Json& in, std::int32_t& field) {
        if (!in.is_number_integer())
            throw std::runtime_error("expected an integer, got " + TypeName(in));
        bool fits = in.is_number_unsigned()
                        ? in.get<std::uint64_t>() <=
                              static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
                        : in.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                              in.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
        if (!fits)
            throw std::runtime_error("integer out of 32-bit range: " + in.dump());
        field = static_cast<std::int32_t>(in.get<std::int64_t>());
    }
    static void ReadValue(const Json& in, bool& field) {
        if (!in.is_boolean())
            throw std::runtime_error("expected true or false, got " + TypeName(in));
        field = in.get<bool>();
    }
    static void ReadValue(const Json& in, std::string& field) {
        if (!in.is_string())
            throw std::runtime_error("expected a text, got " + TypeName(in));
        field = in.get<std::string>();
    }
    template <typename T>
    static void ReadValue(const Json& in, std::vector<T>& field) {
        if (!in.is_array())
            throw std::runtime_error("expected an array, got " + TypeName(in));
        field.assign(in.size(), T{});
        for (std::size_t i = 0; i < in.size(); ++i) {
            try {
                ReadValue(in[i], field[i]);
            } catch (const std::runtime_error& e) {
                throw std::runtime_error("element " + std::to_string(i) + ": " + e.what());
            }
        }
    }
    template <typename R>
    static void ReadValue(const Json& in, R& record) {
        ReadRecord(in, record);
    }

    template <typename R>
    static void ReadRecord(const Json& in, R& record) {
        if (!in.is_object())
            throw std::runtime_error("expected an object, got " + TypeName(in));
        Reader reader{in};
        R::Fields(record, reader);
    }

    struct Reader {
        const Json& object;
        template <typename T>
        void operator()(std::string_view key, T& field) {
            auto found = object.find(key);
            if (found == object.end() || found->is_null())
                return;
            try {
                ReadValue(*found, field);
            } catch (const std::runtime_error& e) {
                throw std::runtime_error("\"" + std::string(key) + "\": " + e.what());
            }
        }
    };

    static Json WriteValue(std::int32_t value) { return value; }
    static Json WriteValue(bool value) { return value; }
    static Json WriteValue(const std::string& value) { return value; }
    template <typename T>
    static Json WriteValue(const std::vector<T>& values) {
        Json array = Json::array();
        for (const T& value : values)
            array.push_back(WriteValue(value));
        return array;
    }
    template <typename R>
    static Json WriteValue(const R& record) {
        return ToJson(record);
    }

    struct Writer {
        Json& object;
        template <typename T>
        void operator()(std::string_view key, const T& field) {
            object[std::string(key)] = WriteValue(field);
        }
    };
};

}  // namespace platform
