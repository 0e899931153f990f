#pragma once

namespace platform {

class GameObject;
class Component;

// A service the frame loop drives (physics, input, rendering, network polling...). The engine
// calls each hook at its place in the frame; a system does nothing where it has no work.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Before anything else in a frame: read input, poll the network.
    virtual void BeginFrame() {}
    // At the start of each fixed step, before any FixedUpdate; `stepEnd` is the engine time
    // the step simulates up to.
    virtual void BeginFixedStep(double /*stepEnd*/) {}
    // Inside each fixed step, after every FixedUpdate: simulate and deliver contacts.
    virtual void FixedStep(float /*dt*/) {}
    // After LateUpdate.
    virtual void Render() {}
    // True for a system that puts frames on a screen; without one nothing is drawn.
    virtual bool DrawsFrames() const { return false; }
    // A component was destroyed: drop what refers to it.
    virtual void OnComponentGone(Component&) {}
    // The scene is about to be replaced.
    virtual void OnSceneUnload() {}
};

}  // namespace platform
