// Named axes and buttons for gameplay: static calls on the current InputSystem's virtual input.
#pragma once

#include <memory>
#include <string_view>

#include "engine/input/virtual_axis.h"
#include "engine/input/virtual_button.h"

namespace engine {

// Every source of a name counts at once and the largest magnitude wins: the desktop mapping
// (keyboard, mouse, stick with dead zone; table in desktop_mapping.h), a registered virtual axis of
// that name (touch joystick, tilt input) and a script-held value. So tilt or touch never locks out
// the keyboard. A button is held / down / up when any of its sources is.
//
// An unknown name reads 0 or false and logs one warning per name. With no InputSystem alive reads
// are idle, writes are dropped and one warning is logged.
class VirtualInputManager {
 public:
  // Replaces a registered axis of the same name; the replaced axis stops counting (Registered()
  // false) while its holder may keep writing it.
  static void RegisterVirtualAxis(std::shared_ptr<VirtualAxis> axis);
  static void UnRegisterVirtualAxis(std::string_view name);
  // About registered virtual axes / buttons, not the desktop names (which always read).
  static bool AxisExists(std::string_view name);
  static std::shared_ptr<VirtualAxis> VirtualAxisReference(std::string_view name);

  static void RegisterVirtualButton(std::shared_ptr<VirtualButton> button);
  static void UnRegisterVirtualButton(std::string_view name);
  static bool ButtonExists(std::string_view name);

  // Nothing here is smoothed, so raw and not raw read the same; the flag keeps the familiar call.
  static float GetAxis(std::string_view name, bool raw = false);
  static float GetAxisRaw(std::string_view name);

  static bool GetButton(std::string_view name);
  static bool GetButtonDown(std::string_view name);  // true in one frame only
  static bool GetButtonUp(std::string_view name);

  // Holds a value for the axis until released; it competes with the devices like any source.
  static void SetAxis(std::string_view name, float value);
  static void ReleaseAxisOverride(std::string_view name);
  // Presses / releases the virtual button of that name (created on the first press); it reads down
  // in the frame after the press, as every virtual button does.
  static void SetButtonDown(std::string_view name);
  static void SetButtonUp(std::string_view name);
};

}  // namespace engine
