// SoundButton: turns all sound off and on through the global listener volume (not stored).
#pragma once

#include "engine/core/component.h"

namespace Zephra {

class SoundButton : public engine::Component {
  ENGINE_COMPONENT(SoundButton)

 public:
  virtual void TurnOff();
  virtual void TurnOn();
};

}  // namespace Zephra
