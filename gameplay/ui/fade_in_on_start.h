// FadeInOnStart: fades in the image on its own object when play is pressed (or when FadeIn is called).
#pragma once

#include "engine/core/component.h"

namespace Zephra {

class FadeInOnStart : public engine::Component {
  ENGINE_COMPONENT(FadeInOnStart)

 public:
  bool listenToPlayEvent = true;
  float duration = 1.0f;  // scaled seconds of the image's tween from 0 to 1

  virtual void FadeIn();

 protected:
  void OnStart() override;
  void OnDestroy() override;
};

}  // namespace Zephra
