// FadeToMe: marks its object as one the view-obstruction fader keeps visible.
#pragma once

#include "engine/core/component.h"

class FadeToMe : public engine::Component {
  ENGINE_COMPONENT(FadeToMe)

 protected:
  void OnStart() override;
};
