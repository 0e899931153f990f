/*
 * Lights a lamp when a ball enters its trigger and reports this to the owner found in Awake. A lit
 * lamp ignores further balls until TurnOff clears Activate. SetActiveShader takes the renderers as
 * a parameter, so GroupPoint can apply an item's materials to its own renderers too.
 */
#include "playfield/GroupItem.h"

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "playfield/Ball.h"
#include "playfield/GroupPoint.h"
#include "playfield/GroupSwap.h"

void GroupItem::VisitFields(platform::FieldVisitor& v) {
    v.Field("PipeRender", PipeRender);
    v.Field("Activate", Activate);
    v.Field("LedEffect", LedEffect);
    v.Field("parentP", parentP);
    v.Field("parentS", parentS);
    v.Field("ActiveMat", ActiveMat);
    v.Field("InActiveMat", InActiveMat);
}

void GroupItem::Awake() {
    if (LedEffect)
        LedEffect->SetActive(false);
    platform::Transform* parent = transform().parent();
    // The owner is looked up exactly two levels above the lamp, and a GroupPoint there takes
    // precedence over a GroupSwap.
    platform::Transform* grandparent = parent ? parent->parent() : nullptr;
    if (!grandparent)
        return;
    parentP = grandparent->gameObject().GetComponent<GroupPoint>();
    if (!parentP)
        parentS = grandparent->gameObject().GetComponent<GroupSwap>();
}

void GroupItem::OnTriggerEnter(platform::Collider& other) {
    if (Activate || !IsBall(other.gameObject()))
        return;
    // The lamp must be lit before the report, because GroupPoint's check reads Activate on its
    // items, this one included.
    TurnOn();
    const platform::Vector3 pos = transform().position();
    if (parentP) {
        parentP->CheckAllHit(pos);
    } else if (parentS) {
        parentS->CheckAllHit(pos);
    }
}

void GroupItem::TurnOn() {
    Activate = true;
    if (LedEffect)
        LedEffect->SetActive(true);
    SetActiveShader(true, PipeRender);
}

void GroupItem::TurnOff() {
    Activate = false;
    SetActiveShader(false, PipeRender);
    if (LedEffect)
        LedEffect->SetActive(false);
}

void GroupItem::SetActiveShader(bool _on,
                                const std::vector<platform::Ref<platform::MeshRenderer>>& _render) {
    for (const auto& renderer : _render) {
        if (!renderer)
            continue;
        (_on ? ActiveMat : InActiveMat).ApplyTo(*renderer);
        // While this item is inactive in the hierarchy, the material still changes but no refresh
        // sequence is started.
        if (gameObject().activeInHierarchy())
            StartSequence(RefreshRenderer(renderer));
    }
}

platform::Sequence GroupItem::RefreshRenderer(platform::Ref<platform::MeshRenderer> renderer) {
    // The renderer's whole game object goes off, not just the renderer. The Ref is tested again
    // after the two frames because it may have been destroyed meanwhile.
    renderer->gameObject().SetActive(false);
    for (int frame = 0; frame < kRefreshFrames; ++frame)
        co_await platform::NextFrame{};
    if (renderer)
        renderer->gameObject().SetActive(true);
}
