/*
 * Owns the game objects, drives the frame loop and runs the component lifecycle. Frame advances
 * the clock, then takes systems, pending starts, fixed steps, updates, sequences and rendering in
 * a set order; EndOfFrame then frees what died and swaps scenes. Destruction has two phases:
 * DestroyComponent and DestroyTree run the hooks and mark things dead, and FreeDead later purges
 * the raw-pointer lists and releases the memory. Hooks may create, disable or destroy objects, so
 * many loops here work on snapshots, copies or indices and check liveness again after a callback.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/core/EngineSystem.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectCopier.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Time.h"

namespace platform {
namespace {
// Engines nest: each remembers the one it replaced in previous_, and its destructor puts that one
// back.
Engine* gCurrent = nullptr;
// The last components version handed to any engine.
std::uint64_t gComponentsVersion = 0;

}  // namespace

Engine::Engine(EngineSettings settings) : settings_(settings), previous_(gCurrent) {
    clock_.fixedDeltaTime = settings_.fixedDeltaTime;
    ComponentsChanged();
    gCurrent = this;
}

Engine::~Engine() {
    // Systems may already be gone (a test declares them after the engine): no more callbacks.
    systems_.clear();
    // Only roots are passed, as DestroyTree reaches the descendants itself. gCurrent is restored
    // last, so OnDestroy hooks can still use the static helpers.
    for (auto& object : objects_) {
        if (!object->transform().parent() && object->IsAlive())
            DestroyTree(*object);
    }
    // These lists refer to things the objects own, so they are emptied before the objects are
    // freed.
    scheduled_.clear();
    ordered_.clear();
    moved_.clear();
    objects_.clear();
    if (gCurrent == this)
        gCurrent = previous_;
}

Engine& Engine::Current() {
    if (!gCurrent)
        throw std::logic_error("no engine is running");
    return *gCurrent;
}

bool Engine::HasCurrent() {
    return gCurrent != nullptr;
}

// ---- frame loop ----

void Engine::Frame(float deltaSeconds) {
    // With the default settings a 0.5 s pause counts as 0.1 s; at timeScale 0.5 the game then
    // advances 0.05 s.
    clock_.unscaledDeltaTime = std::min(deltaSeconds, settings_.maxDeltaTime);
    clock_.deltaTime = clock_.unscaledDeltaTime * clock_.timeScale;
    clock_.time += clock_.deltaTime;
    ++clock_.frameCount;

    for (EngineSystem* s : systems_)
        s->BeginFrame();
    // Runs before the fixed steps so that a new component gets Start ahead of its first
    // FixedUpdate.
    RunPendingStarts();

    accumulator_ += clock_.deltaTime;
    int steps = 0;
    const float fixed = clock_.fixedDeltaTime;
    // The small tolerance keeps float rounding from postponing a step that is due: a 1/60 s frame
    // should give four steps of 1/240 s. The time passed on is where the step ends: the clock
    // already includes the whole frame, so the backlog left after this step is subtracted. With
    // time 1.0 and three steps waiting, they end two steps before 1.0, one step before it, and at
    // 1.0.
    while (accumulator_ + 1e-6f >= fixed && steps < settings_.maxFixedStepsPerFrame) {
        FixedStep(clock_.time - static_cast<double>(accumulator_ - fixed));
        accumulator_ -= fixed;
        ++steps;
    }
    // At the cap, at most one step of backlog carries over to the next frame; a smaller remainder
    // is kept as it is.
    if (steps == settings_.maxFixedStepsPerFrame)
        accumulator_ = std::min(accumulator_, fixed);

    // Components enabled during the fixed steps get their Start here, before this frame's Update.
    RunPendingStarts();
    updates_.Run([](Component& c) { c.Update(); });
    RunSequences();
    lateUpdates_.Run([](Component& c) { c.LateUpdate(); });
    for (EngineSystem* s : systems_)
        s->Render();
    EndOfFrame();
}

void Engine::FixedStep(double stepEnd) {
    for (EngineSystem* s : systems_)
        s->BeginFixedStep(stepEnd);
    // While this is set, Time::deltaTime() returns the fixed step, both in FixedUpdate and in
    // whatever the systems call from their FixedStep.
    clock_.inFixedStep = true;
    fixedUpdates_.Run([](Component& c) { c.FixedUpdate(); });
    for (EngineSystem* s : systems_)
        s->FixedStep(clock_.fixedDeltaTime);
    clock_.inFixedStep = false;
    ++clock_.fixedSteps;
}

// Visits components that have started and are live. The count is taken up front, so components a
// hook attaches are not visited, and indexing survives the reallocation they may cause.
template <typename Hook>
void Engine::ForEachLive(Hook hook) {
    SortIfNeeded();
    const size_t count = ordered_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = ordered_[i];
        if (c->started_ && Live(*c))
            hook(*c);
    }
}

void Engine::JoinHookLists(Component& c) {
    for (HookList* list : {&fixedUpdates_, &updates_, &lateUpdates_})
        list->Join(c);
}

// Only the lists whose hook the type overrides are marked; a component without frame hooks leaves
// all three alone.
void Engine::MarkHookListsStale(const Component& c) {
    for (HookList* list : {&fixedUpdates_, &updates_, &lateUpdates_}) {
        if (c.Type().Overrides(list->hook()))
            list->MarkStale();
    }
}

// Sorting waits until the order is needed, so attaching many components costs one sort. Lower
// executionOrder goes first and serial_ breaks ties: order 0 with serial 7 precedes order 10 with
// serial 3.
void Engine::SortIfNeeded() {
    if (!orderDirty_)
        return;
    std::stable_sort(ordered_.begin(), ordered_.end(), [](const Component* a, const Component* b) {
        const int oa = a->Type().executionOrder;
        const int ob = b->Type().executionOrder;
        return oa != ob ? oa < ob : a->serial_ < b->serial_;
    });
    orderDirty_ = false;
}

// Drawing from one process-wide counter keeps version values unique across engines.
void Engine::ComponentsChanged() {
    componentsVersion_ = ++gComponentsVersion;
}

// Start may enable further components, which queue in the emptied pendingStart_ and form the next
// batch; the loop ends once a batch adds none.
void Engine::RunPendingStarts() {
    while (!pendingStart_.empty()) {
        std::vector<Ref<Component>> batch;
        batch.swap(pendingStart_);
        std::stable_sort(batch.begin(), batch.end(), [](const auto& a, const auto& b) {
            // Empty refs, whose component is gone, sort last and are never dereferenced; two empty
            // ones compare as equal, which keeps the ordering valid for the sort.
            if (!a || !b)
                return static_cast<bool>(a) > static_cast<bool>(b);
            const int oa = a->Type().executionOrder;
            const int ob = b->Type().executionOrder;
            return oa != ob ? oa < ob : a->serial_ < b->serial_;
        });
        for (const Ref<Component>& ref : batch) {
            Component* c = ref.get();
            // An earlier Start may have destroyed or disabled this one, and a component toggled
            // before its Start is queued twice. One skipped for being disabled is queued again
            // when it is next enabled.
            if (!c || c->started_ || !Live(*c))
                continue;
            // Set before the call, so that a component re-enabled inside its own Start is not
            // queued again.
            c->started_ = true;
            c->Start();
        }
    }
}

void Engine::RunSequences() {
    // Sequences scheduled during this pass lie beyond the count and are first looked at next
    // frame.
    const size_t count = scheduled_.size();
    for (size_t i = 0; i < count; ++i) {
        // The copy keeps the state alive, and stays valid if resuming it makes scheduled_
        // reallocate.
        std::shared_ptr<SequenceState> state = scheduled_[i];
        if (!state->scheduled || state->done)
            continue;
        Component* owner = state->owner;
        // A sequence whose object is inactive is dropped, not paused. Disabling just the component
        // does not end it here.
        if (!owner->IsAlive() || !owner->gameObject().activeInHierarchy()) {
            state->scheduled = false;
            continue;
        }
        bool ready = false;
        // Keeps a wait that began this frame from ending in the same frame, so even a wait of zero
        // seconds takes one frame.
        const bool laterFrame = clock_.frameCount > state->waitFrame;
        switch (state->wait) {
            case WaitKind::None:
            case WaitKind::Frame:
                ready = laterFrame;
                break;
            case WaitKind::Seconds:
                ready = laterFrame && clock_.time + 1e-9 >= state->resumeTime;
                break;
            case WaitKind::Sequence:
                // Usually ResumeNow wakes the waiter as soon as the awaited sequence finishes;
                // this catches a wait on nothing or on one already done.
                ready = !state->awaited || state->awaited->done;
                break;
            case WaitKind::Condition:
                // The condition is not evaluated in the frame the wait began; an empty one counts
                // as met.
                ready = laterFrame && (!state->condition || state->condition());
                break;
        }
        if (ready)
            ResumeNow(*state);
    }
    std::erase_if(scheduled_, [](const auto& s) { return !s->scheduled || s->done; });
}

// The flag keeps a sequence from being listed, and so resumed, twice.
void Engine::Schedule(const std::shared_ptr<SequenceState>& state) {
    if (state->scheduled)
        return;
    state->scheduled = true;
    scheduled_.push_back(state);
}

void Engine::ResumeNow(SequenceState& state) {
    // The executing flag stops a running sequence from being resumed from within itself.
    if (state.executing || state.done || !state.handle)
        return;
    // The resumed code may drop the last other reference to its own state, which is still used
    // below.
    std::shared_ptr<SequenceState> keep = state.self.lock();
    // The old wait is cleared before resuming, because the sequence records its next wait while it
    // runs.
    state.wait = WaitKind::None;
    state.awaited.reset();
    state.condition = nullptr;
    state.executing = true;
    state.handle.resume();
    state.executing = false;
    if (!state.done)
        return;
    std::vector<std::weak_ptr<SequenceState>> waiters;
    // Waiters resume at once rather than next frame. As this recurses, a chain of nested sequences
    // that end together unwinds within one frame.
    waiters.swap(state.waiters);
    for (const auto& weak : waiters) {
        auto waiter = weak.lock();
        // Since it registered, the waiter may have been stopped or moved on to another wait.
        if (waiter && waiter->scheduled && waiter->wait == WaitKind::Sequence &&
            waiter->awaited.get() == &state) {
            ResumeNow(*waiter);
        }
    }
}

void Engine::EndOfFrame() {
    if (!delayed_.empty()) {
        std::vector<Delayed> due;
        // Due entries are moved out first, because Destroy runs hooks that may add to delayed_
        // while it is being walked.
        std::erase_if(delayed_, [&](const Delayed& d) {
            if (!d.alive)
                return true;
            if (clock_.time + 1e-9 < d.when)
                return false;
            due.push_back(d);
            return true;
        });
        for (const Delayed& d : due) {
            // An earlier entry of this batch may have destroyed the target already.
            if (d.alive)
                Destroy(d.target);
        }
    }
    FreeDead();
    if (pendingScene_) {
        // The request is cleared before loading, so a LoadScene call made by the waking objects
        // survives until the end of the next frame.
        std::string name = std::move(*pendingScene_);
        pendingScene_.reset();
        std::string error = LoadSceneNow(name);
        if (!error.empty()) {
            Log::Error("{}", error);
            fatalError_ = error;
            // Set directly instead of through Quit, so no OnApplicationQuit hooks run after a
            // failed load.
            quitRequested_ = true;
        }
    }
}

// ---- objects ----

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* object = owned.get();
    // slot_ is the object's index in objects_; FreeDead renumbers it when it compacts the list.
    object->slot_ = objects_.size();
    objects_.push_back(std::move(owned));
    if (parent) {
        object->transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&object->transform_);
        object->activeInHierarchy_ = parent->activeInHierarchy_;
        // A child under a parent that is not live yet stays so too, until AwakeAndEnable reaches
        // it.
        object->live_ = parent->live_;
    } else {
        object->live_ = true;
    }
    return object;
}

Component* Engine::AttachComponent(GameObject& object, const ComponentType& type) {
    std::unique_ptr<Component> component = type.create();
    Component* c = component.get();
    c->gameObject_ = &object;
    c->type_ = &type;
    // Serials only grow, which makes attachment order the tie-break between equal execution
    // orders.
    c->serial_ = ++nextSerial_;
    object.components_.push_back(std::move(component));
    ordered_.push_back(c);
    orderDirty_ = true;
    ComponentsChanged();
    return c;
}

// Runs Awake once, then OnEnable, joins the frame lists and queues Start. Each hook may disable or
// destroy the component, so its state is checked again before going on.
void Engine::OnComponentEnabled(Component& c) {
    ComponentsChanged();
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    if (!c.IsAlive() || !c.isActiveAndEnabled())
        return;
    // Pairs each OnEnable with one OnDisable, even if this is called again while already enabled.
    if (!c.enabledCalled_) {
        c.enabledCalled_ = true;
        c.OnEnable();
    }
    if (c.IsAlive() && c.isActiveAndEnabled())
        JoinHookLists(c);
    if (!c.started_)
        pendingStart_.emplace_back(&c);
}

void Engine::OnComponentDisabled(Component& c) {
    MarkHookListsStale(c);
    if (!c.enabledCalled_)
        return;
    c.enabledCalled_ = false;
    c.OnDisable();
}

// Wakes a parent before its children. The child list is copied because hooks may reparent or add
// objects.
void Engine::AwakeAndEnable(GameObject& object) {
    object.live_ = true;
    if (object.activeInHierarchy_ && object.IsAlive())
        OnActivated(object);
    const std::vector<Transform*> children = object.transform_.children();
    for (Transform* child : children)
        AwakeAndEnable(child->gameObject());
}

void Engine::OnActivated(GameObject& object) {
    // The size is read on each turn, so components added by a hook are woken as well.
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (!c.IsAlive() || !object.activeInHierarchy_)
            continue;
        // Awake also runs on a disabled component as long as its object is active; OnEnable needs
        // enabled_ too.
        if (!c.awoken_) {
            c.awoken_ = true;
            c.Awake();
        }
        if (c.enabled_)
            OnComponentEnabled(c);
    }
}

void Engine::OnDeactivated(GameObject& object) {
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (!c.IsAlive())
            continue;
        OnComponentDisabled(c);
        // Deactivating an object ends its sequences; OnComponentDisabled alone does not.
        c.StopAllSequences();
    }
}

GameObject* Engine::Instantiate(const GameObject& original, GameObject* parent) {
    return ObjectCopier(*this).Copy(original, parent);
}

void Engine::Destroy(Object* target) {
    if (!target || !target->IsAlive())
        return;
    if (auto* object = dynamic_cast<GameObject*>(target)) {
        DestroyTree(*object);
    } else if (auto* component = dynamic_cast<Component*>(target)) {
        DestroyComponent(*component);
    }
}

// The delay runs on scaled game time: 2 s at timeScale 0.5 takes about 4 real seconds. A delay of
// zero or less destroys at once.
void Engine::Destroy(Object* target, float delaySeconds) {
    if (delaySeconds <= 0.0f) {
        Destroy(target);
        return;
    }
    if (target && target->IsAlive()) {
        delayed_.push_back({target, Ref<Object>(target), clock_.time + delaySeconds});
    }
}

// OnDisable comes before OnDestroy, and OnDestroy runs only if Awake did. The component is marked
// dead last, so hooks and systems still see it alive.
void Engine::DestroyComponent(Component& c) {
    if (!c.IsAlive())
        return;
    if (c.gameObject_->live_)
        OnComponentDisabled(c);
    c.StopAllSequences();
    if (c.awoken_)
        c.OnDestroy();
    for (EngineSystem* s : systems_)
        s->OnComponentGone(c);
    c.MarkDestroyed();
    MarkHookListsStale(c);
    anyDead_ = true;
}

void Engine::DestroyTree(GameObject& object) {
    if (object.destroyed_)
        return;
    // Set before any hook runs, so a hook that destroys this object again returns at the check
    // above.
    object.destroyed_ = true;
    for (size_t i = 0; i < object.components_.size(); ++i)
        DestroyComponent(*object.components_[i]);
    const std::vector<Transform*> children = object.transform_.children();
    for (Transform* child : children)
        DestroyTree(child->gameObject());
    object.MarkDestroyed();
    anyDead_ = true;
}

// The order matters: lists of raw pointers are purged while the dead can still be asked whether
// they are alive, and only then are components and objects freed.
void Engine::FreeDead() {
    if (!anyDead_)
        return;
    anyDead_ = false;
    std::erase_if(ordered_, [](const Component* c) { return !c->IsAlive(); });
    for (HookList* list : {&fixedUpdates_, &updates_, &lateUpdates_})
        list->DropDead();
    std::erase_if(pendingStart_, [](const Ref<Component>& c) { return !c; });
    for (auto& object : objects_) {
        std::erase_if(object->components_, [](const auto& c) { return !c->IsAlive(); });
    }
    std::erase_if(moved_, [](const Transform* t) { return !t->gameObject().IsAlive(); });
    for (auto& object : objects_) {
        Transform* parent = object->transform_.parent_;
        // Only a surviving parent needs the link removed; a dead one is freed along with its child
        // list.
        if (!object->IsAlive() && parent && parent->gameObject().IsAlive()) {
            std::erase(parent->children_, &object->transform_);
            object->transform_.parent_ = nullptr;
        }
    }
    // Moves survivors down without changing their order: with alive, dead, alive, the third goes
    // to slot 1 and two remain.
    size_t keep = 0;
    for (size_t i = 0; i < objects_.size(); ++i) {
        if (!objects_[i]->IsAlive())
            continue;
        if (keep != i)
            objects_[keep] = std::move(objects_[i]);
        objects_[keep]->slot_ = keep;
        ++keep;
    }
    objects_.resize(keep);
}

void Engine::DontDestroyOnLoad(GameObject* object) {
    if (!object)
        return;
    // UnloadScene looks at roots only, so the mark goes on the root and the whole tree is kept.
    Transform* root = &object->transform();
    while (root->parent())
        root = root->parent();
    root->gameObject().persistent_ = true;
}

GameObject* Engine::Find(std::string_view name) const {
    for (const auto& object : objects_) {
        if (object->IsAlive() && object->activeInHierarchy_ && object->name == name) {
            return object.get();
        }
    }
    return nullptr;
}

GameObject* Engine::FindByPath(std::string_view path) const {
    if (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    // Roots may share a name, so each match is tried in turn. For "/A/B/C" the root is A, then B
    // and C are looked up one level at a time; a miss moves on to the next root.
    for (const auto& object : objects_) {
        if (!object->IsAlive() || object->transform_.parent_ || object->name != rootName)
            continue;
        Transform* t = &object->transform_;
        std::string_view rest = slash == std::string_view::npos ? "" : path.substr(slash + 1);
        while (t && !rest.empty()) {
            const size_t next = rest.find('/');
            t = t->Find(rest.substr(0, next));
            rest = next == std::string_view::npos ? "" : rest.substr(next + 1);
        }
        if (t)
            return &t->gameObject();
    }
    return nullptr;
}

std::vector<GameObject*> Engine::RootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& object : objects_) {
        if (object->IsAlive() && !object->transform_.parent_)
            roots.push_back(object.get());
    }
    return roots;
}

// ---- scenes ----

void Engine::LoadScene(std::string name) {
    // A later request in the same frame replaces an earlier one.
    pendingScene_ = std::move(name);
}

void Engine::UnloadScene() {
    // Systems are told while the old objects still exist, so they can let go of them.
    for (EngineSystem* s : systems_)
        s->OnSceneUnload();
    for (GameObject* root : RootObjects()) {
        if (!root->persistent_)
            DestroyTree(*root);
    }
    FreeDead();
}

std::string Engine::LoadSceneNow(const std::string& name) {
    UnloadScene();
    // The new scene is the active one while its objects wake, as they may ask which it is.
    std::string previous = std::exchange(activeScene_, name);
    std::string error = SceneLoader(*this).LoadScene(name);
    // The old scene is already unloaded by now; a failure restores only its name.
    if (!error.empty()) {
        activeScene_ = std::move(previous);
        return error;
    }
    clock_.levelLoadTime = clock_.time;
    return "";
}

void Engine::MarkMoved(Transform& transform) {
    if (transform.listedMoved_)
        return;
    transform.listedMoved_ = true;
    moved_.push_back(&transform);
}

std::vector<Transform*> Engine::TakeMoved() {
    std::vector<Transform*> taken;
    taken.swap(moved_);
    // With the flags reset, a later write lists the transform again.
    for (Transform* t : taken)
        t->listedMoved_ = false;
    return taken;
}

void Engine::AddSystem(EngineSystem* system) {
    // Systems are not owned here and are called in the order they were added.
    systems_.push_back(system);
}

void Engine::RemoveSystem(EngineSystem* system) {
    std::erase(systems_, system);
}

bool Engine::DrawsFrames() const {
    return std::any_of(systems_.begin(), systems_.end(),
                       [](const EngineSystem* s) { return s->DrawsFrames(); });
}

void Engine::Quit() {
    if (quitRequested_)
        return;
    // Set first, so a hook that calls Quit does not start a second round.
    quitRequested_ = true;
    ForEachLive([](Component& c) { c.OnApplicationQuit(); });
}

// ---- shorthands ----

GameObject* Instantiate(const GameObject& original, GameObject* parent) {
    return Engine::Current().Instantiate(original, parent);
}
void Destroy(Object* target, float delaySeconds) {
    Engine::Current().Destroy(target, delaySeconds);
}
void DontDestroyOnLoad(GameObject* object) {
    Engine::Current().DontDestroyOnLoad(object);
}
GameObject* Find(std::string_view name) {
    return Engine::Current().Find(name);
}
void LoadScene(std::string name) {
    Engine::Current().LoadScene(std::move(name));
}
const std::string& ActiveSceneName() {
    return Engine::Current().ActiveSceneName();
}

float Time::deltaTime() {
    const FrameClock& c = Engine::Current().clock();
    return c.inFixedStep ? c.fixedDeltaTime : c.deltaTime;
}
float Time::fixedDeltaTime() {
    return Engine::Current().clock().fixedDeltaTime;
}
float Time::unscaledDeltaTime() {
    return Engine::Current().clock().unscaledDeltaTime;
}
double Time::time() {
    return Engine::Current().clock().time;
}
double Time::timeSinceLevelLoad() {
    const FrameClock& c = Engine::Current().clock();
    return c.time - c.levelLoadTime;
}
float Time::timeScale() {
    return Engine::Current().clock().timeScale;
}
void Time::SetTimeScale(float scale) {
    // Negative scales become 0, which stops game time while Update still runs. The new scale takes
    // effect at the next Frame.
    Engine::Current().clock().timeScale = std::max(0.0f, scale);
}
long long Time::frameCount() {
    return Engine::Current().clock().frameCount;
}

namespace {
// Kept outside the engine, so it can be set before one exists and outlasts it.
int gTargetFrameRate = 60;
}
int Time::targetFrameRate() {
    return gTargetFrameRate;
}
void Time::SetTargetFrameRate(int framesPerSecond) {
    gTargetFrameRate = framesPerSecond;
}

}  // namespace platform
