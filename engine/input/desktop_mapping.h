// The named axes and buttons that keyboard, mouse and game controller give without any scene set-up.
//
// Controls (keys are physical positions, so they sit in the same place on every keyboard layout):
//
//   name          keyboard                    mouse              game controller
//   "Roll"        A / D, Left / Right         -                  left stick x
//   "Pitch"       W / S, Up / Down            -                  left stick y
//   "Yaw"         Q / E                       -                  right stick x
//   "Horizontal"  A / D, Left / Right         -                  left stick x
//   "Vertical"    W / S, Up / Down            -                  left stick y
//   "Mouse X"     -                           delta x * 0.1      -
//   "Mouse Y"     -                           delta y * 0.1      -
//   "Brakes"      Space                       -                  B, left trigger past half way
//   "Cancel"      Escape                      -                  Start
//   "Submit"      Return                      -                  A
//
// Signs: the first key of each pair reads -1, the second +1, except W / Up which read +1 and S / Down
// -1. D / Right is a roll to the right (right wing down); E a yaw to the right. "Pitch" +1 means nose
// down: the aeroplane's user control turns the axis into a wished-for pitch angle and the flight model
// counts a positive pitch as nose down, so W / Up act like a stick pushed forward, the flight-sim habit;
// the "inverse pitch" setting swaps that. The left stick's y is +1 when pushed forward, so it agrees
// with W. "Vertical" follows the same sign, so W moves the free camera forward.
//
// Keyboard axes are digital (-1, 0, +1) and unsmoothed, like everything that feeds them: the user
// control asks for an attitude, not a rate, and the flight model already eases towards it, so a ramp
// here would only add lag. Opposite keys held together cancel to 0.
//
// Mouse axes are the pointer's movement this frame in screen pixels (+y up) times 0.1, so a 10-pixel
// move reads 1; they are not clamped and not scaled by time.
//
// Sticks have a dead zone of 0.15 per axis; beyond it the value is rescaled so that 0.15..1 reads
// 0..1 (no jump at the edge of the dead zone). Within one name every source counts and the one with
// the largest magnitude wins (keyboard against stick).
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace engine {

class RawInputState;

class DesktopMapping {
 public:
  static constexpr float STICK_DEAD_ZONE = 0.15f;
  static constexpr float MOUSE_AXIS_SCALE = 0.1f;
  static constexpr float TRIGGER_PRESSED = 0.5f;

  struct ButtonState {
    bool held = false;
    bool down = false;  // went down this frame
    bool up = false;    // went up this frame
  };

  // A stick value with the dead zone cut out and the rest stretched back to -1..1.
  static float ApplyDeadZone(float value);

  // Reads the devices once per frame, after the frame's events are applied.
  void Update(const RawInputState& raw);

  // False for a name this mapping does not give.
  bool FindAxis(std::string_view name, float& value) const;
  bool FindButton(std::string_view name, ButtonState& state) const;

 private:
  enum AxisSlot : std::size_t { ROLL, PITCH, YAW, HORIZONTAL, VERTICAL, MOUSE_X, MOUSE_Y, AXIS_SLOTS };
  enum ButtonSlot : std::size_t { BRAKES, CANCEL, SUBMIT, BUTTON_SLOTS };

  std::array<float, AXIS_SLOTS> _axes{};
  std::array<ButtonState, BUTTON_SLOTS> _buttons{};
  bool _triggerWasPressed = false;
};

}  // namespace engine
