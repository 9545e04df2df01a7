// MobileInputUIActivator: shows the tilt or the touch set of UI objects as the tilt setting says.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace Zephra {

class MobileInputUIActivator : public engine::Component {
  ENGINE_COMPONENT(MobileInputUIActivator)

 public:
  // Named after what they replace: tiltUIElements is shown while tilt steering is OFF (the joystick
  // and its buttons), touchUIElements while it is ON.
  std::vector<engine::Ref<engine::SceneObject>> tiltUIElements;
  std::vector<engine::Ref<engine::SceneObject>> touchUIElements;

 protected:
  void OnStart() override;
  void OnDisable() override;

 private:
  void HandleTiltEnabled();
  void HandleTiltDisabled();
  void UpdateUI();

  bool _isTiltUiMode = false;
};

}  // namespace Zephra
