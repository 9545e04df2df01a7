// Rotation: rocks its object about x and z on slow triangle waves while it turns steadily about y.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/transform.h"

class Rotation : public engine::Component {
  ENGINE_COMPONENT(Rotation)

 public:
  float rotSpeedX = 0.5f;    // swing rate about x, degrees per second
  float rotLengthX = 40.0f;  // seconds of one half swing about x
  float rotSpeedY = 2.5f;    // degrees per second of continuous turn about y
  float rotSpeedZ = 0.4f;    // swing rate about z, degrees per second
  float rotLengthZ = 80.0f;  // seconds of one half swing about z

 protected:
  void OnCreate() override;
  void OnLateFrame() override;

 private:
  engine::Transform* _tr = nullptr;  // the own transform, which lives as long as this component
  engine::Vector3 _rotationStart{0.0f};
};
