// FlickeringLight: one endless routine in scaled time, so the light holds its state while paused.
#include "extras/flickering_light.h"

#include "engine/core/random.h"
#include "engine/core/type_builder.h"

ENGINE_REGISTER_COMPONENT(FlickeringLight);

void FlickeringLight::Describe(engine::TypeBuilder<FlickeringLight>& type) {
  type.Field("minWaitTime", &FlickeringLight::minWaitTime)
      .Field("maxWaitTime", &FlickeringLight::maxWaitTime);
}

void FlickeringLight::OnStart() {
  _testLight = GetComponent<engine::Light>();
  StartRoutine(Flicker());
}

engine::Routine FlickeringLight::Flicker() {
  for (;;) {
    co_await engine::WaitSeconds(engine::Random::Range(minWaitTime, maxWaitTime));
    // The light may have been removed since the start; then there is nothing left to switch.
    if (engine::Light* light = _testLight.Get()) light->Enabled(!light->Enabled());
  }
}
