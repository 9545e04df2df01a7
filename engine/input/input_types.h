// Small value types of raw input: mouse buttons, touches and their phases, game controller axes and buttons.
#pragma once

#include <cstddef>

#include "engine/core/math_types.h"

namespace engine {

enum class MouseButton { Left, Right, Middle };
inline constexpr std::size_t MOUSE_BUTTON_COUNT = 3;

// As a phone reports a finger: Began in the frame it touched, then Moved or Stationary each frame,
// Ended (lifted) or Canceled (taken by the system) for one frame, then gone.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = -1;
  TouchPhase phase = TouchPhase::Canceled;
  Vector2 position{0.0f, 0.0f};       // screen pixels, origin bottom-left
  Vector2 deltaPosition{0.0f, 0.0f};  // movement since the previous frame
};

// Sticks read -1..1 with +x to the right and +y pushed forward (away from the player); triggers
// read 0 (released) .. 1 (pulled). Values are as the device gives them, before any dead zone.
enum class ControllerAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
inline constexpr std::size_t CONTROLLER_AXIS_COUNT = 6;

// Positions on a common pad: A bottom, B right, X left, Y top of the four face buttons.
enum class ControllerButton {
  A,
  B,
  X,
  Y,
  Back,
  Start,
  LeftShoulder,
  RightShoulder,
  LeftStick,
  RightStick,
  DPadUp,
  DPadDown,
  DPadLeft,
  DPadRight,
};
inline constexpr std::size_t CONTROLLER_BUTTON_COUNT = 14;

}  // namespace engine
