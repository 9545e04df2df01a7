// ViewObstructionNotifier: keeps its object on the fader's list while the object is active.
#pragma once

#include "engine/core/component.h"

class ViewObstructionNotifier : public engine::Component {
  ENGINE_COMPONENT(ViewObstructionNotifier)

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
