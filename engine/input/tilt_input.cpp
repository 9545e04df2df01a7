// Tilt input: device acceleration to a virtual axis, and its registration for scene files.
#include "engine/input/tilt_input.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/mathf.h"
#include "engine/core/type_builder.h"
#include "engine/input/input.h"
#include "engine/input/virtual_axis.h"
#include "engine/input/virtual_input_manager.h"

namespace engine {

void TiltInput::Describe(TypeBuilder<TiltInput>& type) {
  type.Field("axisName", &TiltInput::axisName)
      .Field("tiltAroundAxis", &TiltInput::tiltAroundAxis)
      .Field("fullTiltAngle", &TiltInput::fullTiltAngle)
      .Field("centreAngleOffset", &TiltInput::centreAngleOffset)
      .Property("Value", &TiltInput::Value);
}

float TiltInput::TiltAngle(const Vector3& a, AxisOption around) {
  if (a.x == 0.0f && a.y == 0.0f && a.z == 0.0f) return 0.0f;
  const float adjacent = 0.0f - a.y;  // 0 - 0 is +0, where -a.y would be -0 and atan2 would give 180
  const float opposite = around == AxisOption::ForwardAxis ? a.x : a.z;
  return std::atan2(opposite, adjacent) * Mathf::RAD2DEG;
}

void TiltInput::OnEnable() {
  _axis = std::make_shared<VirtualAxis>(axisName);
  VirtualInputManager::RegisterVirtualAxis(_axis);
  Write();
}

void TiltInput::OnFrame() { Write(); }

void TiltInput::OnDisable() {
  // Only take our own axis away: one that replaced it under the same name belongs to someone else.
  if (_axis && _axis->Registered()) VirtualInputManager::UnRegisterVirtualAxis(_axis->Name());
  _axis.reset();
}

void TiltInput::Write() {
  if (!(fullTiltAngle > 0.0f)) {
    if (!_warnedAngle) {
      _warnedAngle = true;
      Log::Warning("TiltInput on " + Owner().Path() + ": fullTiltAngle must be positive; the axis reads 0");
    }
    _value = 0.0f;
  } else {
    float angle = TiltAngle(Input::Acceleration(), tiltAroundAxis) + centreAngleOffset;
    // Keep the sum on the short way round, so a calibrated centre near 180 does not jump a full turn.
    angle = Mathf::DeltaAngle(0.0f, angle);
    _value = std::isfinite(angle) ? Mathf::Clamp(angle / fullTiltAngle, -1.0f, 1.0f) : 0.0f;
  }
  if (_axis) _axis->Update(_value);
}

}  // namespace engine
