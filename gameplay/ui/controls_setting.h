// ControlsSetting: the controls settings menu's toggles, showing and storing the control preferences.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/toggle.h"

namespace Zephra {

class ControlsSetting : public engine::Component {
  ENGINE_COMPONENT(ControlsSetting)

 public:
  // Desktop panel: classic, mouse and casual are one exclusive group.
  engine::Ref<engine::Toggle> classicControls;
  engine::Ref<engine::Toggle> mouseControls;
  engine::Ref<engine::Toggle> casualControls;
  engine::Ref<engine::Toggle> inversePitchStandalone;
  // Phone panel: touch and tilt are one exclusive group.
  engine::Ref<engine::Toggle> touchControls;
  engine::Ref<engine::Toggle> tiltControls;
  engine::Ref<engine::Toggle> inversePitchMobile;

  // Bound in the scene to the toggles' value-changed notifications.
  virtual void OnRollEnabledChanged(bool activated);
  // Mouse steering needs roll, so switching it on forces roll on; switching it off leaves roll alone.
  virtual void OnMouseEnabledChanged(bool activated);
  virtual void OnInversePitchChanged(bool activated);
  virtual void OnTiltEnabledChanged(bool activated);

 protected:
  void OnStart() override;
};

}  // namespace Zephra
