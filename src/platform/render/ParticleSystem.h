#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EnumName.h"
#include "platform/core/Math.h"
#include "platform/render/FloatRange.h"
#include "platform/render/Gradient.h"
#include "platform/render/ParticleBurst.h"

namespace platform {

enum class ParticleShape { Sphere = 0, Cone = 1 };
enum class ParticleSpace { Local = 0, World = 1 };
enum class ParticleStopBehavior { StopEmitting = 0, StopEmittingAndClear = 1 };
constexpr auto EnumNames(ParticleShape) {
    using enum ParticleShape;
    return std::to_array<EnumName<ParticleShape>>({{Sphere, "Sphere"}, {Cone, "Cone"}});
}
constexpr auto EnumNames(ParticleSpace) {
    using enum ParticleSpace;
    return std::to_array<EnumName<ParticleSpace>>({{Local, "Local"}, {World, "World"}});
}

// What the renderer draws for one particle: a camera-facing square.
struct ParticleBillboard {
    Vector3 position;  // world
    float size;        // world units across
    Color color;
};

// Emits and simulates particles on the CPU in LateUpdate with scaled game time, so it works
// (and can be counted) without a renderer. Emission: a rate over time plus bursts, from a
// sphere or a cone (along the object's forward), over `duration` seconds, repeated when
// looping. Deactivating the object clears it; activating it plays again when playOnAwake.
class ParticleSystem : public Component {
public:
    float duration = 1.0f;
    bool looping = true;
    bool playOnAwake = true;
    int maxParticles = 500;
    FloatRange startLifetime{1.0f};
    FloatRange startSpeed{5.0f};
    FloatRange startSize{1.0f};
    Color startColor{1.0f};
    Gradient colorOverLifetime;  // multiplies startColor
    float endSizeScale = 1.0f;   // size at the end of life, as a multiple of the start size
    float gravityModifier = 0.0f;
    float rateOverTime = 10.0f;  // particles per second while emitting
    std::vector<ParticleBurst> bursts;
    ParticleShape shape = ParticleShape::Cone;
    float radius = 1.0f;  // sphere radius; cone base radius
    float angle = 25.0f;  // cone half-angle, degrees
    ParticleSpace simulationSpace = ParticleSpace::World;
    bool additive = true;  // additive glow, else alpha-blended
    std::string texture;   // PNG under assets; "" = a soft round dot

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    ~ParticleSystem() override;

    // Starts (or restarts after Stop) emitting; particles still alive stay.
    void Play(bool withChildren = true);
    // Ends emission; existing particles play out unless cleared.
    void Stop(bool withChildren = true,
              ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    // Removes every live particle.
    void Clear(bool withChildren = true);
    // Emits particles at once, playing or not.
    void Emit(int count);
    // Advances the system by `dt` seconds (LateUpdate does this every frame).
    void Simulate(float dt);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    // Playing, or particles left.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; }

    // The world-space squares of the live particles, appended to `out`.
    void AppendBillboards(std::vector<ParticleBillboard>& out) const;

    // The gravity the modifier scales (the application sets the physics gravity).
    static void SetGravity(const Vector3& gravity);
    static Vector3 gravity();

private:
    struct Particle {
        Vector3 position;  // in the simulation space
        Vector3 velocity;
        Color color;
        float size;
        float age;
        float lifetime;
    };

    template <typename Action>
    void ForSelfAndChildren(bool withChildren, Action action);
    void Age(float dt);
    void EmitWindow(float from, float to);
    void EmitOne();
    float Unit();

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0.0f;
    float rateCarry_ = 0.0f;
    uint32_t random_ = 0;
};

}  // namespace platform
