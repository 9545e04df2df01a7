// ObjectRotation: turns its object steadily about its own x, y and z axes.
#pragma once

#include "engine/core/component.h"

class ObjectRotation : public engine::Component {
  ENGINE_COMPONENT(ObjectRotation)

 public:
  // Degrees per second of scaled time about the object's own axes.
  float X = 0.0f;
  float Y = 0.0f;
  float Z = 0.0f;

 protected:
  void OnFrame() override;
};
