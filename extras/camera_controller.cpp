// CameraController: raw axes, not virtual ones; moving stops while paused, the mouse turn does not.
#include "extras/camera_controller.h"

#include "engine/core/math_types.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/input/input.h"

ENGINE_REGISTER_COMPONENT(CameraController);

void CameraController::Describe(engine::TypeBuilder<CameraController>& type) {
  type.Field("speed", &CameraController::_speed)
      .Field("xSensitivity", &CameraController::_xSensitivity)
      .Field("ySensitivity", &CameraController::_ySensitivity);
}

void CameraController::OnFrame() {
  const float dt = engine::Time::DeltaTime();
  const float h = engine::Input::GetAxis("Horizontal");
  const float v = engine::Input::GetAxis("Vertical");
  float u = 0.0f;
  if (engine::Input::GetKey(engine::Key::Space)) u += _speed * dt;
  if (engine::Input::GetKey(engine::Key::LeftShift)) u -= _speed * dt;

  engine::Transform& tr = GetTransform();
  tr.Translate(engine::Vector3(h * _speed * dt, u, v * _speed * dt), engine::Space::Self);

  const float mx = engine::Input::GetAxis("Mouse X");
  const float my = engine::Input::GetAxis("Mouse Y");
  tr.Rotate(engine::Vector3(-my * _ySensitivity, mx * _xSensitivity, 0.0f), engine::Space::Self);

  // Turning about two own axes in turn builds up roll; keep the horizon level.
  const engine::Vector3 euler = tr.EulerAngles();
  tr.EulerAngles(engine::Vector3(euler.x, euler.y, 0.0f));
}
