// TiltCalibration: popup, 3 scaled seconds, then centre offset = minus the measured angle.
#include "gameplay/control/tilt_calibration.h"

#include "engine/core/type_builder.h"
#include "engine/input/input.h"
#include "gameplay/control/controls_prefs.h"
#include "gameplay/events/ui_events_publisher.h"
#include "gameplay/ui/pause_controller.h"

namespace Zephra {

ENGINE_REGISTER_COMPONENT(TiltCalibration);

namespace {
constexpr float MEASURE_DELAY = 3.0f;  // scaled seconds the popup shows before the measurement
}  // namespace

void TiltCalibration::Describe(engine::TypeBuilder<TiltCalibration>& type) {
  type.Field("calibrationTarget", &TiltCalibration::calibrationTarget)
      .Field("calibrationPopup", &TiltCalibration::calibrationPopup)
      .Field("delayAfterStartPlay", &TiltCalibration::delayAfterStartPlay)
      .Operation("CalibrateDelayed", &TiltCalibration::CalibrateDelayed)
      .Operation("Calibrate", &TiltCalibration::Calibrate);
}

void TiltCalibration::OnEnable() {
  UIEventsPublisher::OnPlayEvent.Attach<&TiltCalibration::CalibrateDelayed>(this);
  PauseController::OnUnPauseEvent.Attach<&TiltCalibration::Calibrate>(this);
}

// A routine already waiting goes on: only the handlers are withdrawn.
void TiltCalibration::OnDisable() {
  UIEventsPublisher::OnPlayEvent.Detach<&TiltCalibration::CalibrateDelayed>(this);
  PauseController::OnUnPauseEvent.Detach<&TiltCalibration::Calibrate>(this);
}

void TiltCalibration::CalibrateDelayed() {
  if (!ControlsPrefs::IsTiltEnabled()) return;
  StartRoutine(CalibrationRoutine(delayAfterStartPlay));
}

void TiltCalibration::Calibrate() {
  if (!ControlsPrefs::IsTiltEnabled()) return;
  StartRoutine(CalibrationRoutine(0.0f));
}

// Each call runs its own routine; two side by side each show, set and hide on their own schedule.
engine::Routine TiltCalibration::CalibrationRoutine(float delay) {
  if (delay > 0.0f) co_await engine::WaitSeconds(delay);
  if (engine::SceneObject* popup = calibrationPopup.Get()) popup->SetActive(true);
  co_await engine::WaitSeconds(MEASURE_DELAY);
  engine::TiltInput* target = calibrationTarget.Get();
  if (!target) co_return;  // the popup stays shown
  // TiltAngle takes -0 of a flat device as +0, so lying flat reads 0 rather than 180.
  const float angle = engine::TiltInput::TiltAngle(engine::Input::Acceleration(), target->tiltAroundAxis);
  target->centreAngleOffset = -angle;
  if (engine::SceneObject* popup = calibrationPopup.Get()) popup->SetActive(false);
}

}  // namespace Zephra
