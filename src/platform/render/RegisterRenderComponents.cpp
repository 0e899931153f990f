/*
 * Enters the render component classes in the ComponentRegistry, each under a string that matches
 * its class name. Scene files refer to components by these strings, so renaming a class should
 * leave its string alone, and a new render component needs its own line here.
 */
#include "platform/render/RegisterRenderComponents.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/render/BlurEffect.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"

namespace platform {

void RegisterRenderComponents() {
    ComponentRegistry::Register<Camera>("Camera");
    ComponentRegistry::Register<BlurEffect>("BlurEffect");
    ComponentRegistry::Register<MeshRenderer>("MeshRenderer");
    ComponentRegistry::Register<Light>("Light");
    ComponentRegistry::Register<RenderSettings>("RenderSettings");
    ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer");
    ComponentRegistry::Register<TextMesh>("TextMesh");
    ComponentRegistry::Register<ParticleSystem>("ParticleSystem");
}

}  // namespace platform
