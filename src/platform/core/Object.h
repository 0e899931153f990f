#pragma once

#include <memory>
#include <type_traits>

namespace platform {

// Shared by an object and every handle to it, so a handle can tell that its target is gone
// even after the object's memory has been freed.
struct Lifetime {
    bool alive = true;
};

// Base of everything a scene can destroy: game objects and components.
class Object {
public:
    Object() : life_(std::make_shared<Lifetime>()) {}
    virtual ~Object() { life_->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    bool IsAlive() const { return life_->alive; }
    const std::shared_ptr<Lifetime>& LifetimeBlock() const { return life_; }

protected:
    void MarkDestroyed() { life_->alive = false; }

private:
    std::shared_ptr<Lifetime> life_;
};

// A weak reference to a game object or component: it tests as empty once its target has been
// destroyed, so code can ask "does the ball still exist" safely across frames.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : target_(target), life_(target ? target->LifetimeBlock() : nullptr) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return life_ && life_->alive ? target_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    // The raw target even when destroyed; only for identity comparisons and remapping.
    T* Raw() const { return target_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* target_ = nullptr;
    std::shared_ptr<Lifetime> life_;
};

}  // namespace platform
