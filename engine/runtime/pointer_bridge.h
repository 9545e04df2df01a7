// Turns the frame's touches and mouse into UI pointer events, right after raw input is applied.
#pragma once

#include <array>

#include "engine/core/engine_system.h"
#include "engine/core/math_types.h"

namespace engine {

class PointerBridge : public EngineSystem {
 public:
  void ApplyInput() override;
  void SceneUnloading(Scene& scene) override;

 private:
  bool _mouseDown = false;
  Vector2 _lastMouse{-1.0f, -1.0f};
};

}  // namespace engine
