// TiltCalibration: takes the attitude the player holds the device at as the tilt input's centre.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/input/tilt_input.h"

namespace Zephra {

class TiltCalibration : public engine::Component {
  ENGINE_COMPONENT(TiltCalibration)

 public:
  engine::Ref<engine::TiltInput> calibrationTarget;
  engine::Ref<engine::SceneObject> calibrationPopup;  // shown while the calibration measures
  float delayAfterStartPlay = 8.0f;                   // scaled seconds from play to the calibration

  // Both read the tilt setting now, not when the routine measures; nothing when tilt is off.
  virtual void CalibrateDelayed();
  virtual void Calibrate();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine CalibrationRoutine(float delay);
};

}  // namespace Zephra
