/*
 * Implements the enabled state of a component and the sequences it runs. Both act through the
 * engine of the owning game object, and only while that object is active. Stopping a sequence just
 * clears its scheduled flag; the state stays in sequences_ until a later prune finds it done.
 */
#include "platform/core/Component.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace platform {

Component::~Component() = default;

Transform& Component::transform() const {
    return gameObject_->transform();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    // The flag is already stored, so a change made while the object is inactive is kept without
    // telling the engine.
    if (!IsAlive() || !gameObject_->live_ || !gameObject_->activeInHierarchy())
        return;
    if (enabled) {
        gameObject_->engine().OnComponentEnabled(*this);
    } else {
        gameObject_->engine().OnComponentDisabled(*this);
    }
}

Sequence Component::StartSequence(Sequence sequence) {
    if (!sequence.Valid() || sequence.Done() || sequence.Running())
        return sequence;
    if (!IsAlive() || !gameObject_->activeInHierarchy()) {
        Log::Warning(
            "Component::StartSequence() - {} on inactive object '{}' cannot start a "
            "sequence",
            type_->name, gameObject_->name);
        return sequence;
    }
    const auto& state = sequence.State();
    // The first component to start a sequence becomes its owner. Restarting a stopped one skips
    // this block, so it is not listed twice.
    if (!state->owner) {
        state->owner = this;
        PruneFinished();
        sequences_.push_back(state);
    }
    Engine& engine = gameObject_->engine();
    engine.Schedule(state);
    engine.ResumeNow(*state);
    return sequence;
}

void Component::StopSequence(const Sequence& sequence) {
    if (sequence.Valid())
        sequence.State()->scheduled = false;
}

void Component::StopAllSequences() {
    for (const auto& state : sequences_)
        state->scheduled = false;
}

void Component::PruneFinished() {
    // Amortised: finished routines are dropped whenever the list has doubled since last time.
    if (sequences_.size() < 2 * prunedSize_ + 8)
        return;
    std::erase_if(sequences_, [](const auto& s) { return s->done; });
    prunedSize_ = sequences_.size();
}

}  // namespace platform
