/*
 * Registers Animator for lookup by name, together with the execution order it declares.
 */
#include "platform/anim/RegisterAnimComponents.h"

#include "platform/anim/Animator.h"
#include "platform/core/ComponentRegistry.h"

namespace platform {

void RegisterAnimComponents() {
    ComponentRegistry::Register<Animator>("Animator", Animator::kExecutionOrder);
}

}  // namespace platform
