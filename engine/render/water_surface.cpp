// The water plane's flow: a slowly swaying heading published as two global shader values.
#include "engine/render/water_surface.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/time.h"
#include "engine/core/type_builder.h"
#include "engine/render/shader.h"

namespace engine {

// Turns the heading settings and real time into a unit direction, and writes it to two global
// shader values on enable and on every frame. Nothing is cached: each query reads the clock again.
void WaterSurface::Describe(TypeBuilder<WaterSurface>& type) {
  type.Field("size", &WaterSurface::size)
      .Field("resolution", &WaterSurface::resolution)
      .Field("deepColor", &WaterSurface::deepColor)
      .Field("shallowColor", &WaterSurface::shallowColor)
      .Field("waveHeight", &WaterSurface::waveHeight)
      .Field("waveLength", &WaterSurface::waveLength)
      .Field("waveSpeed", &WaterSurface::waveSpeed)
      .Field("flowHeading", &WaterSurface::flowHeading)
      .Field("flowSway", &WaterSurface::flowSway)
      .Field("swayPeriod", &WaterSurface::swayPeriod);
}

float WaterSurface::WaveClock() const { return Time::RealtimeSinceStartup(); }

float WaterSurface::CurrentHeading() const {
  // A zero or negative period turns the sway off and keeps the division below from seeing zero.
  if (swayPeriod <= 0.0f) return flowHeading;
  // With the defaults, 22.5 s gives a quarter turn and a heading of 55 degrees; 67.5 s gives 5.
  const float phase = 2.0f * glm::pi<float>() * WaveClock() / swayPeriod;
  return flowHeading + flowSway * std::sin(phase);
}

Vector2 WaterSurface::FlowDirection() const {
  const float a = glm::radians(CurrentHeading());
  // Sine comes first because heading 0 is local +z: 90 degrees gives (1, 0).
  return {std::sin(a), std::cos(a)};
}

void WaterSurface::Publish() const {
  const Vector2 d = FlowDirection();
  Shader::SetGlobalFloat(GLOBAL_FLOW_X, d.x);
  Shader::SetGlobalFloat(GLOBAL_FLOW_Z, d.y);
}

// On enable as well, so a reader's first frame already sees a direction.
void WaterSurface::OnEnable() { Publish(); }

void WaterSurface::OnFrame() { Publish(); }

}  // namespace engine
