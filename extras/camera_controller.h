// CameraController: a free-flying scenery camera on the raw keyboard and mouse axes.
#pragma once

#include "engine/core/component.h"

class CameraController : public engine::Component {
  ENGINE_COMPONENT(CameraController)

 protected:
  void OnFrame() override;

 private:
  float _speed = 0.0f;         // units per second of scaled time
  float _xSensitivity = 0.0f;  // degrees per unit of the "Mouse X" axis
  float _ySensitivity = 0.0f;  // degrees per unit of the "Mouse Y" axis
};
