/*
 * Binds the physics component types to the string names the component registry knows them by; the
 * bindings exist only once this function has run, so it must be called before a scene using them
 * loads.
 */
#include "platform/physics/RegisterPhysicsComponents.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace platform {

void RegisterPhysicsComponents() {
    ComponentRegistry::Register<Rigidbody>("Rigidbody");
    ComponentRegistry::Register<BoxCollider>("BoxCollider");
    ComponentRegistry::Register<SphereCollider>("SphereCollider");
    ComponentRegistry::Register<CylinderCollider>("CylinderCollider");
    ComponentRegistry::Register<HingeJoint>("HingeJoint");
}

}  // namespace platform
