// SimplePropellerAnimator: spins the propeller model in proportion to the aeroplane's throttle.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace engine {
class AeroplaneController;
}

namespace Zephra {

class SimplePropellerAnimator : public engine::Component {
  ENGINE_COMPONENT(SimplePropellerAnimator)

 public:
  // maxRpm × throttle × frame time × this gives degrees; 60 rather than 6 makes the blur read as speed.
  static constexpr float RPM_TO_DPS = 60.0f;

  engine::Ref<engine::SceneObject> propellerModel;  // the model that is turned
  float maxRpm = 2000.0f;                           // spin rate at full throttle
  bool rotateAroundX = false;                       // true: about the model's own x axis; false: its own y

 protected:
  void OnCreate() override;
  void OnFrame() override;

 private:
  engine::Ref<engine::AeroplaneController> _airplane;
};

}  // namespace Zephra
