// AirplaneUserControl: turns the player's virtual axes and buttons into aeroplane controller commands.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class AeroplaneController;
}

namespace Zephra {

class AirplaneUserControl : public engine::Component {
  ENGINE_COMPONENT(AirplaneUserControl)

 public:
  float maxRollAngle = 80.0f;   // degrees asked for by a full roll deflection
  float maxPitchAngle = 80.0f;  // degrees asked for by a full pitch deflection

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnPhysicsStep() override;

 private:
  // Holds the controller's aerodynamic effect off for the first seconds, so the start is soft.
  engine::Routine SoftenFirstSeconds();
  // Sticks ask for an attitude and a throttle; the commands are the distances from the present ones.
  void AdjustInputForMobileControls(float& roll, float& pitch, float& throttle);

  engine::Ref<engine::AeroplaneController> _airplane;
};

}  // namespace Zephra
