#pragma once

#include <string_view>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace platform {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct ComponentType;

// A behaviour attached to a game object. The engine calls the hooks in this order:
// Awake (on creation, or on first activation of an inactive object), OnEnable, Start (before
// the first Update, after every object of the loaded scene has had Awake), then every physics
// step FixedUpdate and the contact callbacks, every frame Update, the sequences and LateUpdate;
// OnDisable and OnDestroy at the end.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const ComponentType& Type() const { return *type_; }
    // Grows with every component the engine attaches: orders components by creation.
    long long creationSerial() const { return serial_; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // The public fields in declaration order; one list for loading, copying and dumping.
    virtual void VisitFields(FieldVisitor&) {}

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnApplicationQuit() {}

    // Runs the sequence at once up to its first wait and keeps resuming it every frame.
    // Starting a stopped, unfinished sequence goes on from where it stopped.
    Sequence StartSequence(Sequence sequence);
    void StopSequence(const Sequence& sequence);
    void StopAllSequences();

    template <typename T>
    T* GetComponent() const;

private:
    friend class Engine;
    friend class GameObject;
    friend class HookList;
    friend class ObjectCopier;
    friend class SceneLoader;

    GameObject* gameObject_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;
    long long serial_ = 0;
    unsigned hookLists_ = 0;  // the frame-hook lists it is on, one bit per FrameHook
    void PruneFinished();

    std::vector<std::shared_ptr<SequenceState>> sequences_;
    size_t prunedSize_ = 0;
};

}  // namespace platform
