// Script names of mouse buttons, controller axes and buttons and touch phases, both ways.
#pragma once

#include <optional>
#include <string_view>

#include "engine/input/input_types.h"

namespace game {

class RawInputNames {
 public:
  // "Left", "Right", "Middle".
  static const char* Name(engine::MouseButton button);
  static std::optional<engine::MouseButton> MouseButtonNamed(std::string_view name);
  // "LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger".
  static const char* Name(engine::ControllerAxis axis);
  static std::optional<engine::ControllerAxis> ControllerAxisNamed(std::string_view name);
  // "A", "B", "X", "Y", "Back", "Start", "LeftShoulder", ..., "DPadRight" (as the enumeration).
  static const char* Name(engine::ControllerButton button);
  static std::optional<engine::ControllerButton> ControllerButtonNamed(std::string_view name);
  // A touch step's phase: "down" (Began), "move" (Moved, and Stationary), "up" (Ended), "cancel" (Canceled).
  static const char* PhaseName(engine::TouchPhase phase);
  static std::optional<engine::TouchPhase> PhaseNamed(std::string_view name);
};

}  // namespace game
