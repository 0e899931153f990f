/*
 * Defines the scene node, which holds its transform by value, owns its components through unique
 * pointers and offers lookups by C++ type. Lookups match with dynamic_cast, so asking for a base
 * class also finds derived components, and they pass over components that are no longer alive. The
 * subtree searches recurse through the transform's children. activeSelf_ is the node's own switch,
 * while activeInHierarchy_ caches that switch combined with the ancestors' state.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace platform {

class Engine;

// A named node of a scene: a transform, a physics layer, an active flag and components.
class GameObject : public Object {
public:
    std::string name;

    GameObject(Engine& engine, std::string objectName);
    ~GameObject() override;

    Engine& engine() const { return *engine_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    int layer() const { return layer_; }
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    template <typename T>
    T* AddComponent() {
        // The cast is unchecked at run time: it relies on the registry entry for T describing a
        // component that really is a T.
        return static_cast<T*>(AddComponent(ComponentRegistry::Of<T>()));
    }
    Component* AddComponent(const ComponentType& type);

    template <typename T>
    T* GetComponent() const {
        // The first match in list order wins. Only IsAlive is tested, so a disabled component can
        // be returned.
        for (const auto& c : components_) {
            if (!c->IsAlive())
                continue;
            if (auto* typed = dynamic_cast<T*>(c.get()))
                return typed;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : components_) {
            if (!c->IsAlive())
                continue;
            if (auto* typed = dynamic_cast<T*>(c.get()))
                found.push_back(typed);
        }
        return found;
    }
    // This object first, then its descendants depth-first.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        // An inactive node cuts off its whole branch, because its descendants cannot be active in
        // the hierarchy either.
        if (!includeInactive && !activeInHierarchy_)
            return nullptr;
        if (T* own = GetComponent<T>())
            return own;
        for (Transform* child : transform_.children()) {
            if (T* found = child->gameObject().GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        // One vector is passed down by reference, so a parent's components come before those of
        // its children and no partial lists need merging.
        CollectInChildren(found, includeInactive);
        return found;
    }
    Component* GetComponentByTypeName(std::string_view typeName) const;
    // Unlike the lookups, this list is unfiltered and can hold components that are no longer
    // alive.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Engine;
    friend class Transform;
    friend class ObjectCopier;
    friend class SceneLoader;
    friend class Component;

    template <typename T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_)
            return;
        for (T* c : GetComponents<T>())
            found.push_back(c);
        for (Transform* child : transform_.children()) {
            child->gameObject().CollectInChildren(found, includeInactive);
        }
    }
    void OnParentChanged();
    // Recomputes activeInHierarchy_ from activeSelf_ and the parent, so the parent's value has to
    // be up to date first.
    void RefreshActive();

    Engine* engine_;
    // Declared after engine_, so engine_ is already set when the Transform constructor receives
    // this object.
    Transform transform_;
    // Declared after transform_, so the components are destroyed first and the transform still
    // exists while their destructors run.
    std::vector<std::unique_ptr<Component>> components_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool persistent_ = false;
    // Once set, RefreshActive still updates the cached state but no longer reports changes to the
    // engine.
    bool destroyed_ = false;
    // False while a loader or Instantiate is still building the tree: no lifecycle calls yet.
    bool live_ = false;
    // Position in the engine's object table, for constant-time removal.
    size_t slot_ = 0;
};

// Defined here because the body needs the complete GameObject, and this header includes
// Component.h.
template <typename T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

}  // namespace platform
