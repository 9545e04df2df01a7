// Raw input as gameplay reads it: static calls on the current InputSystem's state for this frame.
#pragma once

#include <string_view>

#include "engine/core/math_types.h"
#include "engine/input/input_types.h"
#include "engine/input/key.h"

namespace engine {

// With no InputSystem alive everything reads idle (screen 1280x720) and one warning is logged.
class Input {
 public:
  static constexpr int MOUSE_TOUCH_ID = 100;  // the finger the mouse plays in mouse-as-touch mode

  // Held includes a press and release inside this frame; down and up are true in that frame only.
  static bool GetKey(Key key);
  static bool GetKeyDown(Key key);
  static bool GetKeyUp(Key key);

  // Screen pixels, origin bottom-left; the delta is this frame's movement.
  static Vector2 MousePosition();
  static Vector2 MouseDelta();
  static bool GetMouseButton(MouseButton button);
  static bool GetMouseButtonDown(MouseButton button);
  static bool GetMouseButtonUp(MouseButton button);
  static bool MouseAsTouch();

  static int TouchCount();
  static Touch GetTouch(int index);  // fingerId -1 outside 0..TouchCount()-1
  static bool FindTouch(int fingerId, Touch& out);

  // Gravity as the device feels it, in g, in the screen's frame as the game shows it: x to the right
  // edge, y to the top edge, z out of the screen towards the player. Lying flat face up reads
  // (0, 0, -1); held upright facing the player (0, -1, 0); rolled so the right edge is down,
  // x grows positive. (0, 0, 0) means no sensor: the phone's when it has reported, else a game
  // controller's accelerometer, else zero.
  static Vector3 Acceleration();

  static float GetControllerAxis(ControllerAxis axis);  // as the device reports it, no dead zone
  static bool GetControllerButton(ControllerButton button);
  static bool GetControllerButtonDown(ControllerButton button);
  static bool GetControllerButtonUp(ControllerButton button);

  // The desktop axes ("Horizontal", "Vertical", "Mouse X", ... see desktop_mapping.h) from the
  // devices alone, without virtual axes or script-held values; 0 for other names.
  static float GetAxis(std::string_view name);

  static int ScreenWidth();
  static int ScreenHeight();
};

}  // namespace engine
