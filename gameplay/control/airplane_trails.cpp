// AirplaneTrails: the container's activity and the clearing of its active trail renderers.
#include "gameplay/control/airplane_trails.h"

#include <vector>

#include "engine/core/type_builder.h"
#include "engine/render/trail_renderer.h"

namespace Zephra {

ENGINE_REGISTER_COMPONENT(AirplaneTrails);

void AirplaneTrails::Describe(engine::TypeBuilder<AirplaneTrails>& type) {
  type.Field("trailsContainer", &AirplaneTrails::trailsContainer)
      .Operation("ActivateTrails", &AirplaneTrails::ActivateTrails)
      .Operation("DeactivateTrails", &AirplaneTrails::DeactivateTrails)
      .Operation("ClearTrails", &AirplaneTrails::ClearTrails);
}

void AirplaneTrails::ActivateTrails() {
  if (engine::SceneObject* container = trailsContainer.Get()) container->SetActive(true);
}

void AirplaneTrails::DeactivateTrails() {
  if (engine::SceneObject* container = trailsContainer.Get()) container->SetActive(false);
}

void AirplaneTrails::ClearTrails() {
  engine::SceneObject* container = trailsContainer.Get();
  if (!container) return;
  // Called on crashes and resets, not every frame, so the collected list may allocate.
  for (engine::TrailRenderer* trail : container->GetComponentsInChildren<engine::TrailRenderer>(false))
    trail->Clear();
}

}  // namespace Zephra
