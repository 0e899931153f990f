/*
 * Clones an object tree in passes: CopyTree lists the original and builds the bare copies, parents
 * first, then field values are copied, then references are remapped, and last the new root is
 * awakened. The passes share table_, which maps originals to copies, and components_, which pairs
 * each new component with its source. Neither is emptied here, so a second Copy would go over the
 * first one's components again.
 */
#include "platform/core/ObjectCopier.h"

#include "platform/core/Engine.h"

namespace platform {
namespace {

struct FieldSlot {
    void* field;
    const FieldOps* ops;
};

// Only notes where the fields are. The ops are kept by address, so they must outlive the visit.
class FieldCollector : public FieldVisitor {
public:
    std::vector<FieldSlot> slots;
    void Visit(std::string_view, void* field, const FieldOps& ops) override {
        slots.push_back({field, &ops});
    }
};

class FieldRemapper : public FieldVisitor {
public:
    explicit FieldRemapper(const RemapTable& table) : table_(table) {}
    void Visit(std::string_view, void* field, const FieldOps& ops) override {
        ops.remap(field, table_);
    }

private:
    const RemapTable& table_;
};

// Pairs fields by position, which works because CopyObject attaches a component of the source's
// own Type(). The const_cast is needed to call VisitFields; the collector changes nothing in the
// source.
void CopyFields(Component& destination, const Component& source) {
    FieldCollector from;
    const_cast<Component&>(source).VisitFields(from);
    FieldCollector to;
    destination.VisitFields(to);
    for (size_t i = 0; i < from.slots.size() && i < to.slots.size(); ++i) {
        to.slots[i].ops->copy(to.slots[i].field, from.slots[i].field);
    }
}

}  // namespace

GameObject* ObjectCopier::Copy(const GameObject& original, GameObject* parent) {
    GameObject* root = CopyTree(original, parent);
    for (auto& [copy, source] : components_)
        CopyFields(*copy, *source);
    // Remapping waits until the table is complete, since the first component may refer to the last
    // object.
    FieldRemapper remapper(table_);
    for (auto& [copy, source] : components_)
        copy->VisitFields(remapper);
    // Under a parent that is not live yet, the copy is left unawakened here.
    if (!parent || parent->live_)
        engine_.AwakeAndEnable(*root);
    return root;
}

GameObject* ObjectCopier::CopyTree(const GameObject& original, GameObject* parent) {
    // The whole original is listed, in depth-first order, before the first copy exists: a copy
    // placed inside its own original then does not copy itself, and deep trees need no stack.
    struct Node {
        const GameObject* source;
        size_t parent;
    };
    constexpr size_t kNoParent = static_cast<size_t>(-1);
    std::vector<Node> order;
    std::vector<Node> stack{{&original, kNoParent}};
    while (!stack.empty()) {
        const Node node = stack.back();
        stack.pop_back();
        const size_t index = order.size();
        order.push_back(node);
        const auto& children = node.source->transform().children();
        // Pushed in reverse so that they pop in sibling order: a root with children A and B, where
        // A has A1, is listed as root, A, A1, B with parent indices none, 0, 1, 0. A parent's
        // index is thus below its child's, and copies[node.parent] already exists when it is read.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if ((*it)->gameObject().IsAlive())
                stack.push_back({&(*it)->gameObject(), index});
        }
    }
    std::vector<GameObject*> copies;
    copies.reserve(order.size());
    for (const Node& node : order)
        copies.push_back(
            CopyObject(*node.source, node.parent == kNoParent ? parent : copies[node.parent]));
    return copies.front();
}

GameObject* ObjectCopier::CopyObject(const GameObject& original, GameObject* parent) {
    GameObject* copy = engine_.CreateObject(original.name, parent);
    copy->live_ = false;
    copy->SetLayer(original.layer());
    copy->activeSelf_ = original.activeSelf();
    // Needs the parent's own flag to be final, which the parent-first order ensures.
    copy->activeInHierarchy_ = copy->activeSelf_ && (!parent || parent->activeInHierarchy());
    const Transform& from = original.transform();
    Transform& to = copy->transform();
    to.SetLocalPosition(from.localPosition());
    to.SetLocalRotation(from.localRotation());
    to.SetLocalScale(from.localScale());
    table_[&original] = copy;
    for (const auto& component : original.components()) {
        if (!component->IsAlive())
            continue;
        Component* made = engine_.AttachComponent(*copy, component->Type());
        made->enabled_ = component->enabled();
        table_[component.get()] = made;
        components_.emplace_back(made, component.get());
    }
    return copy;
}

}  // namespace platform
