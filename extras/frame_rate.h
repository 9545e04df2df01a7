// FrameRate: caps the game at 30 frames per second.
#pragma once

#include "engine/core/component.h"

class FrameRate : public engine::Component {
  ENGINE_COMPONENT(FrameRate)

 public:
  static constexpr int TARGET_FRAME_RATE = 30;

 protected:
  void OnCreate() override;
};
