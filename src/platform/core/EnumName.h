#pragma once

#include <array>
#include <string_view>

namespace platform {

// One value of an enumeration and the name scene files give it. An enumeration held by a field
// (or by a struct a field holds) lists its names beside its declaration, where
// argument-dependent lookup finds them:
//   constexpr auto EnumNames(ForceMode) {
//       using enum ForceMode;
//       return std::to_array<EnumName<ForceMode>>({{Force, "Force"}, {Impulse, "Impulse"}});
//   }
template <typename T>
struct EnumName {
    T value;
    std::string_view name;
};

}  // namespace platform
