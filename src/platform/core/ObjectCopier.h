#pragma once

#include "platform/core/Fields.h"

namespace platform {

class Engine;
class GameObject;

// Deep-copies an object tree: objects, transforms and every component's fields; afterwards
// references into the copied tree are remapped to the copies.
class ObjectCopier {
public:
    explicit ObjectCopier(Engine& engine) : engine_(engine) {}
    GameObject* Copy(const GameObject& original, GameObject* parent);

private:
    GameObject* CopyTree(const GameObject& original, GameObject* parent);
    // One object and its components, without children.
    GameObject* CopyObject(const GameObject& original, GameObject* parent);

    Engine& engine_;
    RemapTable table_;
    std::vector<std::pair<Component*, const Component*>> components_;
};

}  // namespace platform
