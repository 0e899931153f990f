#pragma once

#include <array>
#include <string>
#include <string_view>

namespace platform {

// The 32 named physics layers. Objects carry a layer index; scene files may name it.
class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr int kBall = 9;

    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    static const std::string& LayerToName(int layer);
    static void SetName(int layer, std::string name);

private:
    static std::array<std::string, kCount>& Names();
};

}  // namespace platform
