#pragma once

#include "platform/core/Engine.h"

namespace platform {

// A manager that survives scene loads and has one instance. The first access finds an existing
// instance in the loaded scenes or creates an object carrying one; a second copy that arrives
// with a later scene destroys its own object when it is created.
//
//   class SoundManager : public PersistentSingleton<SoundManager> {
//       void Awake() override { if (!ClaimInstance()) return; ... }
//   };
template <typename T>
class PersistentSingleton : public Component {
public:
    static T* Instance() {
        if (T* existing = instance_.get())
            return existing;
        Engine& engine = Engine::Current();
        if (T* found = engine.FindObjectOfType<T>()) {
            instance_ = found;
            engine.DontDestroyOnLoad(&found->gameObject());
            return found;
        }
        GameObject* holder = engine.CreateObject(ComponentRegistry::Of<T>().name);
        return holder->AddComponent<T>();
    }
    static bool HasInstance() { return static_cast<bool>(instance_); }

protected:
    // Call first thing in Awake: false means this is a duplicate, whose object is being destroyed.
    bool ClaimInstance() {
        T* self = static_cast<T*>(this);
        if (T* existing = instance_.get(); existing && existing != self) {
            Engine::Current().Destroy(&gameObject());
            return false;
        }
        instance_ = self;
        Engine::Current().DontDestroyOnLoad(&gameObject());
        return true;
    }

private:
    static inline Ref<T> instance_;
};

}  // namespace platform
