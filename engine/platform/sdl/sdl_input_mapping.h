// SDL's device values to the engine's: scan codes to keys, stick and trigger values, the accelerometer's
// axes.
#pragma once

#include <cstdint>

#include "engine/core/math_types.h"
#include "engine/input/key.h"

namespace engine {

class SdlInputMapping {
 public:
  // The key at that physical position; Key::None for scan codes the game does not use.
  static Key FromScancode(int scancode);

  // A stick value -1..1. SDL's y grows as the stick is pulled back; the game's grows pushed forward,
  // so y values are negated.
  static float Stick(std::int16_t raw, bool yAxis);
  // A trigger value 0 (released) .. 1 (pulled).
  static float Trigger(std::int16_t raw);

  // SDL's controller accelerometer (m/s² of the force holding the pad up: x right, y out of its
  // face, z towards the player) as Input::Acceleration reads (gravity in g on a phone's axes). A pad
  // in the hands counts as a phone lying face up with its top edge away from the player: phone x =
  // pad x, phone y = -pad z, phone z = pad y, each negated to turn the holding force into gravity.
  // So a pad lying flat reads (0, 0, -1) and one rolled right-side down has x > 0.
  static Vector3 ControllerAcceleration(const float sdl[3]);
};

}  // namespace engine
