// Evaluating the built-in axes and buttons from the raw device state.
#include "engine/input/desktop_mapping.h"

#include <cmath>

#include "engine/input/raw_input_state.h"

namespace engine {
namespace {

// Turns one frame's raw keyboard, mouse and controller state into named axis and button values.
// Update reads the devices and fills the _axes and _buttons slots; FindAxis and FindButton then
// answer from those slots alone, so results hold until the next Update. Names and slots are
// matched by position, so both tables must keep the order of the AxisSlot and ButtonSlot enums.
constexpr std::array<const char*, 7> AXIS_NAMES{"Roll",     "Pitch",   "Yaw",    "Horizontal",
                                                "Vertical", "Mouse X", "Mouse Y"};
constexpr std::array<const char*, 3> BUTTON_NAMES{"Brakes", "Cancel", "Submit"};

// Compares magnitudes but returns the signed value; a tie goes to a, so a key at +1 beats a stick
// at -1.
float Larger(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

// -1, 0 or +1 from two groups of keys; either key of a group counts.
float KeyAxis(const RawInputState& raw, Key negA, Key negB, Key posA, Key posB) {
  // Only the second key of a group may be Key::None, as for yaw.
  const bool neg = raw.GetKey(negA) || (negB != Key::None && raw.GetKey(negB));
  const bool pos = raw.GetKey(posA) || (posB != Key::None && raw.GetKey(posB));
  return (pos ? 1.0f : 0.0f) - (neg ? 1.0f : 0.0f);
}

float Stick(const RawInputState& raw, ControllerAxis axis) {
  return DesktopMapping::ApplyDeadZone(raw.GetControllerAxis(axis));
}

DesktopMapping::ButtonState KeyOrPad(const RawInputState& raw, Key key, ControllerButton pad) {
  return {raw.GetKey(key) || raw.GetControllerButton(pad),
          raw.GetKeyDown(key) || raw.GetControllerButtonDown(pad),
          raw.GetKeyUp(key) || raw.GetControllerButtonUp(pad)};
}

}  // namespace

float DesktopMapping::ApplyDeadZone(float value) {
  const float magnitude = std::fabs(value);
  if (!(magnitude > STICK_DEAD_ZONE)) return 0.0f;  // also catches NaN from a bad driver
  // A reading of 0.575 gives (0.575 - 0.15) / 0.85 = 0.5; the cap holds readings beyond full
  // deflection at 1.
  const float scaled = std::fmin((magnitude - STICK_DEAD_ZONE) / (1.0f - STICK_DEAD_ZONE), 1.0f);
  return value < 0.0f ? -scaled : scaled;
}

void DesktopMapping::Update(const RawInputState& raw) {
  // Checks the counts only: two swapped names would still compile and return each other's values.
  static_assert(AXIS_NAMES.size() == AXIS_SLOTS && BUTTON_NAMES.size() == BUTTON_SLOTS);
  const float keyRoll = KeyAxis(raw, Key::A, Key::Left, Key::D, Key::Right);
  const float keyPitch = KeyAxis(raw, Key::S, Key::Down, Key::W, Key::Up);
  const float leftX = Stick(raw, ControllerAxis::LeftX);
  const float leftY = Stick(raw, ControllerAxis::LeftY);

  _axes[ROLL] = Larger(keyRoll, leftX);
  _axes[PITCH] = Larger(keyPitch, leftY);
  _axes[YAW] = Larger(KeyAxis(raw, Key::Q, Key::None, Key::E, Key::None), Stick(raw, ControllerAxis::RightX));
  _axes[HORIZONTAL] = Larger(keyRoll, leftX);
  _axes[VERTICAL] = Larger(keyPitch, leftY);
  _axes[MOUSE_X] = raw.MouseDelta().x * MOUSE_AXIS_SCALE;
  _axes[MOUSE_Y] = raw.MouseDelta().y * MOUSE_AXIS_SCALE;

  // The trigger is analogue: it counts as a button while pulled past half way.
  const bool triggerPressed = raw.GetControllerAxis(ControllerAxis::LeftTrigger) >= TRIGGER_PRESSED;
  ButtonState brakes = KeyOrPad(raw, Key::Space, ControllerButton::B);
  brakes.held = brakes.held || triggerPressed;
  // The trigger's edges come from comparing with the previous Update: 0.4 then 0.6 sets down.
  brakes.down = brakes.down || (triggerPressed && !_triggerWasPressed);
  brakes.up = brakes.up || (!triggerPressed && _triggerWasPressed);
  // Stored after both edges are taken; a second Update in the same frame would lose them.
  _triggerWasPressed = triggerPressed;
  _buttons[BRAKES] = brakes;
  _buttons[CANCEL] = KeyOrPad(raw, Key::Escape, ControllerButton::Start);
  _buttons[SUBMIT] = KeyOrPad(raw, Key::Return, ControllerButton::A);
}

// The match is exact and case-sensitive; on a miss, value is left untouched.
bool DesktopMapping::FindAxis(std::string_view name, float& value) const {
  for (std::size_t i = 0; i < AXIS_SLOTS; ++i) {
    if (name == AXIS_NAMES[i]) {
      value = _axes[i];
      return true;
    }
  }
  return false;
}

// Before the first Update a known name is still found, with all its flags false.
bool DesktopMapping::FindButton(std::string_view name, ButtonState& state) const {
  for (std::size_t i = 0; i < BUTTON_SLOTS; ++i) {
    if (name == BUTTON_NAMES[i]) {
      state = _buttons[i];
      return true;
    }
  }
  return false;
}

}  // namespace engine
