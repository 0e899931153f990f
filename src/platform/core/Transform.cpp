/*
 * Stores each pose relative to its parent and derives world values by walking up the parent chain
 * on request, so a parent's move needs no update of its children. World setters convert into the
 * parent's space and go through the local setters, which end in Touch; that stamps the transform
 * and reports it to the engine. Stamps come from one counter shared by all transforms, which lets
 * Version compare them across a chain.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace platform {
namespace {
uint64_t gTransformClock = 0;
uint64_t gHierarchyClock = 0;
}  // namespace

void Transform::Touch() {
    version_ = ++gTransformClock;
    owner_->engine().MarkMoved(*this);
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    Touch();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    localRotation_ = glm::normalize(q);
    Touch();
}

void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    Touch();
}

// Applied right to left: scale, then rotate, then translate, then the parent's matrix.
Matrix4 Transform::localToWorldMatrix() const {
    Matrix4 local = glm::translate(Matrix4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(Matrix4(1.0f), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

Vector3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(localToWorldMatrix() * Vector4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(glm::inverse(localToWorldMatrix()) * Vector4(world, 1.0f));
}

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quaternion& q) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::Rotate(const Vector3& localEulerDegrees) {
    SetLocalRotation(localRotation_ * QuaternionFromEuler(localEulerDegrees));
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& worldUp) {
    const Vector3 dir = worldTarget - position();
    if (glm::length(dir) < 1e-6f)
        return;
    SetRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

Transform* Transform::Find(std::string_view childName) const {
    for (Transform* child : children_) {
        if (child->gameObject().name == childName)
            return child;
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor)
            return true;
    }
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    // IsChildOf also returns true for the transform itself, so this refuses both self-parenting
    // and a cycle, which would make the upward walks endless.
    if (newParent == parent_ || (newParent && newParent->IsChildOf(*this)))
        return;
    // Read before relinking, because these walk through parent_.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    parent_ = newParent;
    ++gHierarchyClock;
    if (parent_)
        parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // Local scale is the world scale divided per component: 6 under a parent of 2 becomes 3.
        const Vector3 parentScale = parent_ ? parent_->lossyScale() : Vector3(1.0f);
        SetLocalScale(worldScale / parentScale);
    } else {
        // The local values stay the same here, but the world pose may not, so the version must
        // still advance.
        Touch();
    }
    owner_->OnParentChanged();
}

uint64_t Transform::HierarchyVersion() {
    return gHierarchyClock;
}

uint64_t Transform::Version() const {
    // With stamps 9 here and 5 on the parent, writing the parent gives it at least 10, and the
    // maximum rises although this transform was not touched.
    uint64_t v = version_;
    for (const Transform* t = parent_; t; t = t->parent_)
        v = std::max(v, t->version_);
    return v;
}

}  // namespace platform
