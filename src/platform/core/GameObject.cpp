/*
 * Keeps a node's effective active state in step with its own flag and its ancestors, and attaches
 * and finds components. SetActive and OnParentChanged both lead to RefreshActive, which caches the
 * result, reports a change to the engine and recurses into the children.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"

namespace platform {

GameObject::GameObject(Engine& engine, std::string objectName)
    : name(std::move(objectName)), engine_(&engine), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
    if (layer_ == layer)
        return;
    layer_ = layer;
    // Physics refilters the object's colliders when it next looks at the moved objects.
    engine_->MarkMoved(transform_);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || !IsAlive())
        return;
    activeSelf_ = active;
    RefreshActive();
}

void GameObject::OnParentChanged() {
    RefreshActive();
}

void GameObject::RefreshActive() {
    const Transform* parent = transform_.parent();
    const bool now = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    // Descendants depend on this node only through this flag, so an unchanged result ends the
    // walk.
    if (now == activeInHierarchy_)
        return;
    activeInHierarchy_ = now;
    if (live_ && !destroyed_) {
        if (now) {
            engine_->OnActivated(*this);
        } else {
            engine_->OnDeactivated(*this);
        }
    }
    // The loop runs over a copy, so a child list that changes during the recursion does not
    // invalidate it.
    const std::vector<Transform*> children = transform_.children();
    for (Transform* child : children)
        child->gameObject().RefreshActive();
}

Component* GameObject::AddComponent(const ComponentType& type) {
    Component* added = engine_->AttachComponent(*this, type);
    // While the tree is still being built, live_ is false and no enable call is made here.
    if (live_ && activeInHierarchy_)
        engine_->OnComponentEnabled(*added);
    return added;
}

Component* GameObject::GetComponentByTypeName(std::string_view typeName) const {
    for (const auto& c : components_) {
        if (c->IsAlive() && c->Type().name == typeName)
            return c.get();
    }
    return nullptr;
}

}  // namespace platform
