// Rotate: spins its object about its own up axis.
#pragma once

#include "engine/core/component.h"

class Rotate : public engine::Component {
  ENGINE_COMPONENT(Rotate)

 public:
  float speed = 0.0f;  // degrees per second of scaled time

 protected:
  void OnFrame() override;
};
