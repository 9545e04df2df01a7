// FlickeringLight: switches the light on its object on and off after random waits.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/render/light.h"

class FlickeringLight : public engine::Component {
  ENGINE_COMPONENT(FlickeringLight)

 public:
  // Bounds of the wait between two switches, seconds of scaled time, both included.
  float minWaitTime = 0.0f;
  float maxWaitTime = 0.0f;

 protected:
  void OnStart() override;

 private:
  engine::Routine Flicker();

  engine::Ref<engine::Light> _testLight;
};
