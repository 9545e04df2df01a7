// Name tables for the raw-input script actions and the recorder that writes them.
#include "game/raw_input_names.h"

#include <array>
#include <cstddef>

namespace game {
namespace {

// Translates input enumerations to script names and back. For buttons and axes one table serves
// both directions: NameIn uses the enumeration's value as the index and Named turns the index
// found back into a value. The tables must therefore follow the order of the enumerations and fill
// their whole count, as an entry left out would be a null pointer. Touch phases use explicit
// branches instead, because two of them share a name.
constexpr std::array<const char*, engine::MOUSE_BUTTON_COUNT> MOUSE_BUTTONS = {"Left", "Right", "Middle"};
constexpr std::array<const char*, engine::CONTROLLER_AXIS_COUNT> CONTROLLER_AXES = {
    "LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger"};
constexpr std::array<const char*, engine::CONTROLLER_BUTTON_COUNT> CONTROLLER_BUTTONS = {
    "A",         "B",          "X",      "Y",        "Back",     "Start",    "LeftShoulder", "RightShoulder",
    "LeftStick", "RightStick", "DPadUp", "DPadDown", "DPadLeft", "DPadRight"};

// A negative value becomes a huge index in the cast, so it gets "None" like one past the end. No
// table holds "None", so Named does not read it back.
template <class E, std::size_t N>
const char* NameIn(const std::array<const char*, N>& names, E value) {
  const auto i = static_cast<std::size_t>(value);
  return i < N ? names[i] : "None";
}

// E appears only in the result, so callers have to name it. The comparison is by content and exact
// in case: "RightY" gives index 3 of the axes, "righty" gives nullopt.
template <class E, std::size_t N>
std::optional<E> Named(const std::array<const char*, N>& names, std::string_view name) {
  for (std::size_t i = 0; i < N; ++i) {
    if (name == names[i]) return static_cast<E>(i);
  }
  return std::nullopt;
}

}  // namespace

const char* RawInputNames::Name(engine::MouseButton button) { return NameIn(MOUSE_BUTTONS, button); }
std::optional<engine::MouseButton> RawInputNames::MouseButtonNamed(std::string_view name) {
  return Named<engine::MouseButton>(MOUSE_BUTTONS, name);
}

const char* RawInputNames::Name(engine::ControllerAxis axis) { return NameIn(CONTROLLER_AXES, axis); }
std::optional<engine::ControllerAxis> RawInputNames::ControllerAxisNamed(std::string_view name) {
  return Named<engine::ControllerAxis>(CONTROLLER_AXES, name);
}

const char* RawInputNames::Name(engine::ControllerButton button) {
  return NameIn(CONTROLLER_BUTTONS, button);
}
std::optional<engine::ControllerButton> RawInputNames::ControllerButtonNamed(std::string_view name) {
  return Named<engine::ControllerButton>(CONTROLLER_BUTTONS, name);
}

const char* RawInputNames::PhaseName(engine::TouchPhase phase) {
  switch (phase) {
    case engine::TouchPhase::Began:
      return "down";
    // A stationary touch is written as "move" and so reads back as Moved.
    case engine::TouchPhase::Moved:
    case engine::TouchPhase::Stationary:
      return "move";
    case engine::TouchPhase::Ended:
      return "up";
    case engine::TouchPhase::Canceled:
      return "cancel";
  }
  // Reached only by a value outside the enumeration, since the cases above all return.
  return "move";
}

// The inverse of PhaseName except for Stationary; an unknown word gives nullopt, leaving the error
// to the caller.
std::optional<engine::TouchPhase> RawInputNames::PhaseNamed(std::string_view name) {
  if (name == "down") return engine::TouchPhase::Began;
  if (name == "move") return engine::TouchPhase::Moved;
  if (name == "up") return engine::TouchPhase::Ended;
  if (name == "cancel") return engine::TouchPhase::Canceled;
  return std::nullopt;
}

}  // namespace game
