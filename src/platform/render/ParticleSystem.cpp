/*
 * Simulates particles on the CPU. Each LateUpdate runs Simulate, which ages the live particles and
 * then moves the loop clock forward, emitting the rate's share and any bursts that fall in the
 * time covered. Play and Stop only switch state and reset the clock; particles come from Emit,
 * which enforces the limit, and EmitOne, which picks their random start values. Enabled systems
 * register in RenderList, from which the renderer fetches them to call AppendBillboards.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/RenderList.h"

namespace platform {
namespace {

Vector3 gGravity{0.0f, -9.81f, 0.0f};
uint32_t gNextSeed = 0x9e3779b9u;

// Keeps the loop length above zero; with a length of 0 the loop in Simulate would never use up its
// time.
constexpr float kMinDuration = 0.01f;

// Averages the absolute axis scales, since a square has one size: a scale of (1, 2, 3) gives 2.
float UniformScale(const Transform& t) {
    const Vector3 s = glm::abs(t.lossyScale());
    return (s.x + s.y + s.z) / 3.0f;
}

}  // namespace

void ParticleSystem::VisitFields(FieldVisitor& v) {
    v.Field("duration", duration);
    v.Field("looping", looping);
    v.Field("playOnAwake", playOnAwake);
    v.Field("maxParticles", maxParticles);
    v.Field("startLifetime", startLifetime);
    v.Field("startSpeed", startSpeed);
    v.Field("startSize", startSize);
    v.Field("startColor", startColor);
    v.Field("colorOverLifetime", colorOverLifetime);
    v.Field("endSizeScale", endSizeScale);
    v.Field("gravityModifier", gravityModifier);
    v.Field("rateOverTime", rateOverTime);
    v.Field("bursts", bursts);
    v.Field("shape", shape);
    v.Field("radius", radius);
    v.Field("angle", angle);
    v.Field("simulationSpace", simulationSpace);
    v.Field("additive", additive);
    v.Field("texture", texture);
}

void ParticleSystem::OnEnable() {
    RenderList<ParticleSystem>::Add(this);
    // Zero marks a system that has no seed yet, so enabling it again continues its sequence. Each
    // new system takes the next shared seed and thus differs from the others.
    if (random_ == 0) {
        random_ = gNextSeed;
        gNextSeed = gNextSeed * 1664525u + 1013904223u;
        // The generator in Unit maps 0 to 0 forever, and with that the sphere loop in EmitOne
        // would not end.
        if (random_ == 0)
            random_ = 1;
    }
    if (playOnAwake)
        Play(false);
}

void ParticleSystem::OnDisable() {
    RenderList<ParticleSystem>::Remove(this);
    Stop(false, ParticleStopBehavior::StopEmittingAndClear);
}

ParticleSystem::~ParticleSystem() {
    // The list hands out plain pointers that ParticlePass::Gather follows, so a destroyed system
    // must not remain in it.
    RenderList<ParticleSystem>::Remove(this);
}

void ParticleSystem::LateUpdate() {
    Simulate(Time::deltaTime());
}

template <typename Action>
void ParticleSystem::ForSelfAndChildren(bool withChildren, Action action) {
    if (!withChildren) {
        action(*this);
        return;
    }
    for (ParticleSystem* system : gameObject().GetComponentsInChildren<ParticleSystem>(true)) {
        action(*system);
    }
}

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& s) {
        // A system that is already emitting keeps its clock, so repeated calls do not restart the
        // loop or fire its bursts again.
        if (s.emitting_)
            return;
        s.playing_ = true;
        s.emitting_ = true;
        s.time_ = 0.0f;
        s.rateCarry_ = 0.0f;
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    ForSelfAndChildren(withChildren, [behavior](ParticleSystem& s) {
        s.playing_ = false;
        s.emitting_ = false;
        if (behavior == ParticleStopBehavior::StopEmittingAndClear)
            s.particles_.clear();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& s) { s.particles_.clear(); });
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f)
        return;
    // Ageing comes before emission, so particles born in this step start at age 0 and are not
    // moved until the next one.
    Age(dt);
    const float length = std::max(duration, kMinDuration);
    // Splits the step at loop ends. With a looping duration of 1, a clock at 0.9 and dt 0.25, it
    // emits for 0.9 to 1.0, wraps to 0 and emits for 0 to 0.15. A system that does not loop stops
    // emitting at the end and drops the rest of the step.
    while (emitting_ && dt > 0.0f) {
        const float step = std::min(dt, length - time_);
        EmitWindow(time_, time_ + step);
        time_ += step;
        dt -= step;
        if (time_ < length)
            break;
        if (looping) {
            time_ = 0.0f;
        } else {
            time_ = length;
            emitting_ = false;
        }
    }
    // After its last emission a system still counts as playing until its last particle has died.
    if (!emitting_ && particles_.empty())
        playing_ = false;
}

void ParticleSystem::Age(float dt) {
    Vector3 pull = gGravity * gravityModifier;
    if (simulationSpace == ParticleSpace::Local) {
        // Local particles move in the object's axes, so world gravity is turned into them and
        // still pulls down when the object is tilted.
        pull = glm::inverse(transform().rotation()) * pull;
    }
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // Overwriting with the last particle removes this one without shifting the rest, at
            // the cost of their order. `i` stays put, because the particle moved here has not been
            // aged yet.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        // Velocity is updated first and the new value moves the particle.
        p.velocity += pull * dt;
        p.position += p.velocity * dt;
        ++i;
    }
}

// Emits what falls in [from, to) of the current loop: the rate's share and the bursts.
void ParticleSystem::EmitWindow(float from, float to) {
    // The fraction of a particle is carried over, so low rates survive short frames: 10 per second
    // over 0.04 s adds 0.4, and the third such step reaches 1.2, emits one and keeps 0.2.
    rateCarry_ += std::max(rateOverTime, 0.0f) * (to - from);
    const int fromRate = static_cast<int>(rateCarry_);
    rateCarry_ -= static_cast<float>(fromRate);
    Emit(fromRate);
    for (const ParticleBurst& burst : bursts) {
        for (int cycle = 0; cycle < burst.cycles; ++cycle) {
            const float at = burst.time + static_cast<float>(cycle) * burst.interval;
            // The half-open window fires a burst on a boundary once: one at 0.5 is skipped by
            // [0.4, 0.5) and emitted by [0.5, 0.6).
            if (at >= from && at < to)
                Emit(burst.count);
        }
    }
}

void ParticleSystem::Emit(int count) {
    // With a limit of 500 and 490 alive, a request for 20 yields 10. If the limit was lowered
    // below the live count, room is negative and nothing is emitted.
    const int room = std::max(maxParticles, 0) - particleCount();
    for (int i = 0; i < std::min(count, room); ++i)
        EmitOne();
}

void ParticleSystem::EmitOne() {
    Vector3 position(0.0f);
    Vector3 direction(0.0f, 0.0f, 1.0f);
    if (shape == ParticleShape::Sphere) {
        Vector3 d(0.0f);
        // Draws points in a cube until one lies inside the unit ball, which makes all directions
        // equally likely. Points too near the centre are refused because they cannot be normalised
        // reliably. The zero start value forces the first draw.
        while (glm::dot(d, d) < 1e-4f || glm::dot(d, d) > 1.0f) {
            d = Vector3(Unit(), Unit(), Unit()) * 2.0f - 1.0f;
        }
        direction = glm::normalize(d);
        // The cube root spreads particles evenly through the volume instead of crowding the
        // centre: a draw of 0.125 lands at half the radius.
        position = direction * (radius * std::cbrt(Unit()));
    } else {
        const float phi = Unit() * 6.2831853f;
        // The square root does the same for the area of the disc: a draw of 0.25 lands at half the
        // radius.
        const float r = std::sqrt(Unit());
        const Vector2 disc(r * std::cos(phi), r * std::sin(phi));
        position = Vector3(disc * radius, 0.0f);
        // Tilt grows with distance from the axis: a particle at the centre goes straight along +z,
        // one at the rim leaves at the full angle. The clamp stays below 90 degrees, where the
        // tangent has no finite value.
        const float spread = std::tan(glm::radians(std::clamp(angle, 0.0f, 89.0f)));
        direction = glm::normalize(Vector3(disc * spread, 1.0f));
    }
    Particle p;
    // Must stay above zero, because AppendBillboards divides the age by it.
    p.lifetime = std::max(startLifetime.At(Unit()), 1e-3f);
    p.size = startSize.At(Unit());
    p.color = startColor;
    p.age = 0.0f;
    const float speed = startSpeed.At(Unit());
    // World particles take on the object's position, rotation and scale once, at birth, so later
    // movement of the object leaves them behind. Local ones get the transform in AppendBillboards
    // each time and follow it.
    if (simulationSpace == ParticleSpace::World) {
        const Transform& t = transform();
        const float scale = UniformScale(t);
        p.position = t.TransformPoint(position);
        p.velocity = t.rotation() * direction * (speed * scale);
        p.size *= scale;
    } else {
        p.position = position;
        p.velocity = direction * speed;
    }
    particles_.push_back(p);
}

// Uniform in [0, 1) from the system's own generator, so particles never shift the game's
// random sequence.
float ParticleSystem::Unit() {
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    // Keeps the top 24 bits, which a float holds exactly, so the largest result stays below 1
    // instead of rounding up to it.
    return static_cast<float>(random_ >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::AppendBillboards(std::vector<ParticleBillboard>& out) const {
    const bool local = simulationSpace == ParticleSpace::Local;
    const Matrix4 toWorld = local ? transform().localToWorldMatrix() : Matrix4(1.0f);
    const float scale = local ? UniformScale(transform()) : 1.0f;
    for (const Particle& p : particles_) {
        const float t = p.age / p.lifetime;
        const Vector3 position = local ? Vector3(toWorld * Vector4(p.position, 1.0f)) : p.position;
        // Size runs linearly from 1 to endSizeScale times the start size: size 2 with an end scale
        // of 0.5 is 1.5 halfway through life.
        const float size = p.size * scale * (1.0f + (endSizeScale - 1.0f) * t);
        out.push_back({position, size, p.color * colorOverLifetime.Evaluate(t)});
    }
}

void ParticleSystem::SetGravity(const Vector3& value) {
    gGravity = value;
}
Vector3 ParticleSystem::gravity() {
    return gGravity;
}

}  // namespace platform
