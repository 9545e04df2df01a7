// RotateProp: turns its object a fixed angle about the world's downward axis in steps paced by the frames.
#pragma once

#include "engine/core/component.h"

class RotateProp : public engine::Component {
  ENGINE_COMPONENT(RotateProp)

 public:
  float rotateAng = 0.0f;         // degrees per step
  float timeNextRotation = 0.0f;  // game time at which the next step is due

 protected:
  void OnStart() override;
  void OnFrame() override;
};
