// A named axis that a component writes (the touch joystick, the tilt input) and the input manager reads.
#pragma once

#include <string>

namespace engine {

// Shared between its writer and the manager (std::shared_ptr), so either may let go first. Once
// unregistered or replaced by another axis of the same name it no longer counts, though its writer
// may go on updating it.
class VirtualAxis {
 public:
  explicit VirtualAxis(std::string name) : _name(std::move(name)) {}

  const std::string& Name() const { return _name; }
  // Not clamped: sensitivities may push it past 1, and readers clamp what they need.
  void Update(float value) { _value = value; }
  float GetValue() const { return _value; }
  float GetValueRaw() const { return _value; }  // axes here are unsmoothed; both read the same
  // Whether the manager counts this axis now.
  bool Registered() const { return _registered; }

 private:
  friend class VirtualInputRegistry;

  std::string _name;
  float _value = 0.0f;
  bool _registered = false;
};

}  // namespace engine
