#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/HookList.h"

namespace platform {

class EngineSystem;

struct FrameClock {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 1.0f / 240.0f;
    float timeScale = 1.0f;
    double time = 0.0;
    double levelLoadTime = 0.0;
    long long frameCount = 0;
    long long fixedSteps = 0;
    bool inFixedStep = false;
};

struct EngineSettings {
    float fixedDeltaTime = 1.0f / 240.0f;
    // A slow frame runs at most this many fixed steps; the rest of the backlog is dropped so the
    // game slows down instead of spiralling. 24 steps of 1/240 s cover maxDeltaTime: up to that a
    // slow frame lowers the frame rate, never the game's speed (a step costs microseconds).
    int maxFixedStepsPerFrame = 24;
    // Frame times above this are clamped (a debugger pause, a window drag).
    float maxDeltaTime = 1.0f / 10.0f;
};

// Owns every object of the loaded scenes and runs the frame loop:
// input -> fixed steps (FixedUpdate, physics, contacts) -> Update -> sequences -> LateUpdate ->
// render -> end-of-frame destruction and scene change.
class Engine {
public:
    explicit Engine(EngineSettings settings = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine the static helpers (Time, Find, Instantiate...) talk to: the newest one alive.
    static Engine& Current();
    static bool HasCurrent();

    // One frame of the given real duration.
    void Frame(float deltaSeconds);

    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // Deep copy of an object tree under `parent`: references inside the copied tree point to the
    // copies, references outside stay.
    GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
    // Takes effect at once for the game; the memory is freed at the end of the frame.
    void Destroy(Object* target);
    void Destroy(Object* target, float delaySeconds);
    void DontDestroyOnLoad(GameObject* object);

    GameObject* Find(std::string_view name) const;
    // Finds by a path of names from a root: "/PlatformRoot/Stage01" (active or not).
    GameObject* FindByPath(std::string_view path) const;
    template <typename T>
    T* FindObjectOfType() const {
        for (const Component* c : ordered_) {
            if (!Live(*c))
                continue;
            if (auto* typed = dynamic_cast<T*>(const_cast<Component*>(c)))
                return typed;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> found;
        for (const Component* c : ordered_) {
            if (!Live(*c))
                continue;
            if (auto* typed = dynamic_cast<T*>(const_cast<Component*>(c)))
                found.push_back(typed);
        }
        return found;
    }
    std::vector<GameObject*> RootObjects() const;
    // Changes whenever a component is added or enabled, that is whenever FindObjectOfType may
    // find something it did not before; a lookup that found nothing holds until it changes. No
    // two engines share a value, so a value kept from one never matches another.
    std::uint64_t ComponentsVersion() const { return componentsVersion_; }

    // Scenes: LoadScene replaces the per-scene objects at the end of the frame.
    void LoadScene(std::string name);
    // Loads at once (start-up, tests). Returns an error text naming file, object and field,
    // or "" on success.
    std::string LoadSceneNow(const std::string& name);
    const std::string& ActiveSceneName() const { return activeScene_; }
    // Set when a scene requested at run time failed to load; the application exits with it.
    const std::string& FatalError() const { return fatalError_; }

    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);
    template <typename T>
    T* GetSystem() const {
        for (EngineSystem* s : systems_) {
            if (auto* typed = dynamic_cast<T*>(s))
                return typed;
        }
        return nullptr;
    }

    // Whether a system puts this frame on a screen (a window, or an offscreen picture).
    bool DrawsFrames() const;

    void Quit();
    bool QuitRequested() const { return quitRequested_; }

    FrameClock& clock() { return clock_; }
    const EngineSettings& settings() const { return settings_; }
    size_t ObjectCount() const { return objects_.size(); }
    size_t ScheduledSequenceCount() const { return scheduled_.size(); }

    // Transforms written (or whose object changed layer) since the last call, each once; a
    // written transform stands for its descendants too. Physics takes them every step instead
    // of asking every collider whether it moved.
    std::vector<Transform*> TakeMoved();

    // Called by GameObject, Component and Transform; not for game code.
    void MarkMoved(Transform& transform);
    void OnActivated(GameObject& object);
    void OnDeactivated(GameObject& object);
    void OnComponentEnabled(Component& component);
    void OnComponentDisabled(Component& component);
    void Schedule(const std::shared_ptr<SequenceState>& state);
    void ResumeNow(SequenceState& state);
    void AwakeAndEnable(GameObject& object);
    // Adds a component without lifecycle calls (loaders, Instantiate).
    Component* AttachComponent(GameObject& object, const ComponentType& type);

private:
    static bool Live(const Component& c) { return c.IsAlive() && c.isActiveAndEnabled(); }
    void RunPendingStarts();
    void FixedStep(double stepEnd);
    template <typename Hook>
    void ForEachLive(Hook hook);
    void JoinHookLists(Component& component);
    void MarkHookListsStale(const Component& component);
    void RunSequences();
    void EndOfFrame();
    void DestroyTree(GameObject& object);
    void DestroyComponent(Component& component);
    void FreeDead();
    void SortIfNeeded();
    void ComponentsChanged();
    void UnloadScene();

    EngineSettings settings_;
    FrameClock clock_;
    std::vector<Transform*> moved_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> ordered_;
    bool orderDirty_ = false;
    HookList fixedUpdates_{FrameHook::FixedUpdate};
    HookList updates_{FrameHook::Update};
    HookList lateUpdates_{FrameHook::LateUpdate};
    std::vector<Ref<Component>> pendingStart_;
    std::vector<std::shared_ptr<SequenceState>> scheduled_;
    struct Delayed {
        Object* target;
        Ref<Object> alive;
        double when;
    };
    std::vector<Delayed> delayed_;
    bool anyDead_ = false;
    std::vector<EngineSystem*> systems_;
    std::optional<std::string> pendingScene_;
    std::string activeScene_;
    std::string fatalError_;
    float accumulator_ = 0.0f;
    long long nextSerial_ = 0;
    std::uint64_t componentsVersion_ = 0;
    bool quitRequested_ = false;
    Engine* previous_ = nullptr;
};

// Shorthands for game code, all on Engine::Current().
GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
void Destroy(Object* target, float delaySeconds = 0.0f);
void DontDestroyOnLoad(GameObject* object);
GameObject* Find(std::string_view name);
template <typename T>
T* FindObjectOfType() {
    return Engine::Current().FindObjectOfType<T>();
}
void LoadScene(std::string name);
const std::string& ActiveSceneName();

}  // namespace platform
