#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace platform {
class MeshRenderer;
}

class GroupPoint;
class GroupSwap;

// One lamp over a lane: a trigger that lights when a ball rolls through it and tells its group
// (or, outside a group, its swap pair) so the group can check for completion.
class GroupItem : public platform::Component {
public:
    // Frames a renderer stays switched off after its look changed.
    static constexpr int kRefreshFrames = 2;

    std::vector<platform::Ref<platform::MeshRenderer>> PipeRender;
    bool Activate = false;
    platform::Ref<platform::GameObject> LedEffect;
    platform::Ref<GroupPoint> parentP;
    platform::Ref<GroupSwap> parentS;
    platform::Material ActiveMat;
    platform::Material InActiveMat;

    void VisitFields(platform::FieldVisitor& v) override;
    void Awake() override;
    void OnTriggerEnter(platform::Collider& other) override;

    void TurnOn();
    void TurnOff();
    // Gives every renderer of `_render` the lit or the unlit look and refreshes it.
    void SetActiveShader(bool _on,
                         const std::vector<platform::Ref<platform::MeshRenderer>>& _render);

private:
    platform::Sequence RefreshRenderer(platform::Ref<platform::MeshRenderer> renderer);
};
