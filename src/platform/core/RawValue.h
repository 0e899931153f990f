#pragma once

#include <istream>
#include <ostream>
#include <type_traits>

namespace platform {

// A trivially copyable value as its bytes in native order, for the game's own cache files.
template <typename T>
bool ReadRawValue(std::istream& in, T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(&value), sizeof(value)));
}

template <typename T>
void WriteRawValue(std::ostream& out, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    out.write(reinterpret_cast<const char*>(&value), sizeof(value));
}

}  // namespace platform
