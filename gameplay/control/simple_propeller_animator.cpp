// SimplePropellerAnimator: turns the propeller by throttle × scaled frame time each frame.
#include "gameplay/control/simple_propeller_animator.h"

#include "engine/core/math_types.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/flight/aeroplane_controller.h"

namespace Zephra {

// Looks up the aeroplane's controller once on its own object, then turns the throttle into a
// rotation step for the model each frame. Steps add to the model's current rotation, so no angle
// is stored here.
ENGINE_REGISTER_COMPONENT(SimplePropellerAnimator);

void SimplePropellerAnimator::Describe(engine::TypeBuilder<SimplePropellerAnimator>& type) {
  type.Field("propellerModel", &SimplePropellerAnimator::propellerModel)
      .Field("maxRpm", &SimplePropellerAnimator::maxRpm)
      .Field("rotateAroundX", &SimplePropellerAnimator::rotateAroundX);
}

void SimplePropellerAnimator::OnCreate() { _airplane = GetComponent<engine::AeroplaneController>(); }

void SimplePropellerAnimator::OnFrame() {
  const engine::AeroplaneController* airplane = _airplane.Get();
  engine::SceneObject* model = propellerModel.Get();
  if (!airplane || !model) return;
  // Scaled time: the propeller stands still while the game is paused.
  const float angle = maxRpm * airplane->Throttle() * engine::Time::DeltaTime() * RPM_TO_DPS;
  // With maxRpm 2000, throttle 1 and a 0.02 s frame, angle is 2000 × 1 × 0.02 × 60 = 2400 degrees:
  // six whole turns plus 240, and only the 240 shows.
  const engine::Vector3 euler =
      rotateAroundX ? engine::Vector3{angle, 0.0f, 0.0f} : engine::Vector3{0.0f, angle, 0.0f};
  model->GetTransform().Rotate(euler, engine::Space::Self);
}

}  // namespace Zephra
