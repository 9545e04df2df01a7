// Turns the device's tilt into a virtual axis (steering by tilting the phone).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/math_types.h"

namespace engine {

class VirtualAxis;

// Every frame: angle = TiltAngle(Input::Acceleration(), tiltAroundAxis) + centreAngleOffset, wrapped
// into -180..180, then divided by fullTiltAngle and clamped to -1..1, written to the virtual axis
// axisName (registered while enabled). The offset is added: calibration stores minus the angle the
// player holds the device at, so that attitude reads 0.
class TiltInput : public Component {
  ENGINE_COMPONENT(TiltInput)

 public:
  enum class AxisOption {
    ForwardAxis,   // rolling the device about the axis pointing into the screen (steering wheel)
    SidewaysAxis,  // tipping the top edge towards or away from the player
  };

  std::string axisName = "Roll";
  AxisOption tiltAroundAxis = AxisOption::ForwardAxis;
  float fullTiltAngle = 50.0f;     // degrees of tilt that give full deflection
  float centreAngleOffset = 0.0f;  // degrees added to the measured angle

  // Degrees: forward atan2(x, -y), sideways atan2(z, -y); 0 for the zero vector (no sensor). A
  // device lying flat reads 0 about the forward axis (not 180: the -0 of -y is taken as +0).
  static float TiltAngle(const Vector3& acceleration, AxisOption around);

  float Value() const { return _value; }  // the last value written

 protected:
  void OnEnable() override;
  void OnFrame() override;
  void OnDisable() override;

 private:
  void Write();

  std::shared_ptr<VirtualAxis> _axis;
  float _value = 0.0f;
  bool _warnedAngle = false;
};

template <class E>
struct EnumNames;

template <>
struct EnumNames<TiltInput::AxisOption> {
  static constexpr std::array<std::pair<TiltInput::AxisOption, const char*>, 2> values{{
      {TiltInput::AxisOption::ForwardAxis, "ForwardAxis"},
      {TiltInput::AxisOption::SidewaysAxis, "SidewaysAxis"},
  }};
};

}  // namespace engine
