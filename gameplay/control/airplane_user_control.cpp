// AirplaneUserControl: reads the input every physics step and moves the aeroplane towards the wished
// attitude.
#include "gameplay/control/airplane_user_control.h"

#include <algorithm>

#include "engine/core/type_builder.h"
#include "engine/flight/aeroplane_controller.h"
#include "engine/input/virtual_input_manager.h"
#include "gameplay/control/controls_prefs.h"

namespace Zephra {

ENGINE_REGISTER_COMPONENT(AirplaneUserControl);

namespace {
constexpr float DEGREES_TO_RADIANS = 0.0174532924f;
constexpr float SOFT_START_SECONDS = 3.0f;
}  // namespace

void AirplaneUserControl::Describe(engine::TypeBuilder<AirplaneUserControl>& type) {
  type.Field("maxRollAngle", &AirplaneUserControl::maxRollAngle)
      .Field("maxPitchAngle", &AirplaneUserControl::maxPitchAngle);
}

void AirplaneUserControl::OnCreate() { _airplane = GetComponent<engine::AeroplaneController>(); }

// Runs once, at the first enable: enabling again later does not soften the flight a second time.
void AirplaneUserControl::OnStart() { StartRoutine(SoftenFirstSeconds()); }

engine::Routine AirplaneUserControl::SoftenFirstSeconds() {
  engine::AeroplaneController* airplane = _airplane.Get();
  if (!airplane) co_return;
  const float aerodynamicEffect = airplane->aerodynamicEffect;
  airplane->aerodynamicEffect = 0.0f;
  co_await engine::WaitSeconds(SOFT_START_SECONDS);
  // The controller may have gone during the wait.
  if (engine::AeroplaneController* after = _airplane.Get()) after->aerodynamicEffect = aerodynamicEffect;
}

void AirplaneUserControl::OnPhysicsStep() {
  engine::AeroplaneController* airplane = _airplane.Get();
  if (!airplane) return;

  // Read on every step, so a changed setting counts from the next one.
  const float mousePitch =
      ControlsPrefs::IsMouseEnabled() ? engine::VirtualInputManager::GetAxis("Mouse Y") : 0.0f;
  const float pitchSign = ControlsPrefs::IsInversePitch() ? -1.0f : 1.0f;
  float pitch = mousePitch + pitchSign * engine::VirtualInputManager::GetAxis("Pitch");
  const float yaw = engine::VirtualInputManager::GetAxis("Yaw");
  const bool airBrakes = engine::VirtualInputManager::GetButton("Brakes");
  // Always full throttle, and none while braking.
  float throttle = airBrakes ? -1.0f : 1.0f;
  float roll = engine::VirtualInputManager::GetAxis("Roll");

  AdjustInputForMobileControls(roll, pitch, throttle);
  airplane->Move(roll, pitch, yaw, throttle, airBrakes);
}

void AirplaneUserControl::AdjustInputForMobileControls(float& roll, float& pitch, float& throttle) {
  engine::AeroplaneController* airplane = _airplane.Get();
  if (!airplane) return;
  roll = std::clamp(roll * maxRollAngle * DEGREES_TO_RADIANS - airplane->RollAngle(), -1.0f, 1.0f);
  pitch = std::clamp(pitch * maxPitchAngle * DEGREES_TO_RADIANS - airplane->PitchAngle(), -1.0f, 1.0f);
  // -1 and +1 stand for a wished throttle of 0 and 1.
  throttle = std::clamp((throttle * 0.5f + 0.5f) - airplane->Throttle(), -1.0f, 1.0f);
}

}  // namespace Zephra
