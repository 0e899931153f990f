#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class GameObject;

// Position, rotation and scale of an object relative to its parent, and the ordered list of its
// children. World values are computed through the parent chain when asked.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return EulerFromQuaternion(localRotation_); }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    void SetLocalEulerAngles(const Vector3& degrees) {
        SetLocalRotation(QuaternionFromEuler(degrees));
    }

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return EulerFromQuaternion(rotation()); }
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetEulerAngles(const Vector3& degrees) { SetRotation(QuaternionFromEuler(degrees)); }

    Vector3 forward() const { return rotation() * kForward; }
    Vector3 up() const { return rotation() * kUp; }
    Vector3 right() const { return rotation() * kRight; }
    Matrix4 localToWorldMatrix() const;
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    void Translate(const Vector3& worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(const Vector3& localEulerDegrees);
    void LookAt(const Vector3& worldTarget, const Vector3& worldUp = kUp);

    Transform* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(static_cast<size_t>(index)); }
    const std::vector<Transform*>& children() const { return children_; }
    Transform* Find(std::string_view childName) const;
    // Moves this object under a new parent (or to the root); keeps the world pose when asked.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    bool IsChildOf(const Transform& ancestor) const;

    // Grows whenever this transform or one of its ancestors is written; physics compares it
    // with the value it last synchronised to tell that a body must be teleported. A write also
    // puts the transform on its engine's list of moved transforms (see Engine::TakeMoved).
    uint64_t Version() const;
    // Grows whenever any transform is given a new parent (caches of who sits below whom).
    static uint64_t HierarchyVersion();

private:
    friend class Engine;
    friend class GameObject;
    void Touch();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0.0f};
    Quaternion localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 localScale_{1.0f};
    uint64_t version_ = 0;
    bool listedMoved_ = false;  // on the engine's moved list since it was last taken
};

}  // namespace platform
