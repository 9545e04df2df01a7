// CrossFadeUIGroups: fades one UI group out and another in, then deactivates the faded-out group's object.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/ui_group.h"

namespace Zephra {

class CrossFadeUIGroups : public engine::Component {
  ENGINE_COMPONENT(CrossFadeUIGroups)

 public:
  engine::Ref<engine::UIGroup> fromGroup;
  engine::Ref<engine::UIGroup> toGroup;
  float speed = 1.0f;  // alpha per second of real time, for both fades

  virtual void Activate();

 private:
  void DeactivateFromGroup();
};

}  // namespace Zephra
