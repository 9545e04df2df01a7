// ActivateOnTakeOff: activates a list of scene objects a set time after the take-off.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace Zephra {

class ActivateOnTakeOff : public engine::Component {
  ENGINE_COMPONENT(ActivateOnTakeOff)

 public:
  ActivateOnTakeOff();

  float delay = 0.0f;  // scaled seconds between the take-off and the activation
  std::vector<engine::Ref<engine::SceneObject>> objectsToActivate;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnTakeOff();
  void OnTakeOffCore();
};

}  // namespace Zephra
