// PauseButton: the pause menu button; pauses through the scene's pause controller.
#pragma once

#include "engine/core/component.h"

namespace Zephra {

class PauseButton : public engine::Component {
  ENGINE_COMPONENT(PauseButton)

 public:
  bool active = true;  // false: the button does nothing

  // Works whether or not the pause controller is enabled.
  virtual void OnClick();
};

}  // namespace Zephra
