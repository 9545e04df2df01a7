// An animated water plane: its look for the GL back end, and the flow direction it publishes every frame.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math_types.h"

namespace engine {

// The plane lies in the object's local xz plane, centred on it, facing +y. The waves travel along a
// flow heading that sways slowly around `flowHeading`; every frame (windowed or headless alike) the
// unit flow direction in the water's local frame is published as the global shader values
// "_WaterLocalUvNX" (local x) and "_WaterLocalUvNZ" (local z), so scenery can follow the water.
// The clock is real time, so the water keeps moving (and the flow keeps swaying) while paused.
class WaterSurface : public Component {
  ENGINE_COMPONENT(WaterSurface)

 public:
  static constexpr const char* GLOBAL_FLOW_X = "_WaterLocalUvNX";
  static constexpr const char* GLOBAL_FLOW_Z = "_WaterLocalUvNZ";

  Vector2 size{200.0f, 200.0f};  // local x and z extent, metres
  int resolution = 64;           // grid squares per side of the drawn mesh (2..256)
  Color deepColor{0.05f, 0.22f, 0.35f, 1.0f};
  Color shallowColor{0.18f, 0.48f, 0.58f, 1.0f};
  float waveHeight = 0.25f;   // metres, crest to mean level of the main wave
  float waveLength = 9.0f;    // metres
  float waveSpeed = 1.6f;     // metres per second along the flow
  float flowHeading = 30.0f;  // degrees about +y from local +z (90 is local +x)
  float flowSway = 25.0f;     // degrees the heading swings either side
  float swayPeriod = 90.0f;   // seconds for one full swing

  // The heading and direction as of now (real time); also what was last published.
  float CurrentHeading() const;
  Vector2 FlowDirection() const;  // unit (local x, local z)
  // Seconds of real time, for the wave phase.
  float WaveClock() const;

 protected:
  void OnEnable() override;
  void OnFrame() override;

 private:
  void Publish() const;
};

}  // namespace engine
