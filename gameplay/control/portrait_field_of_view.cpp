// PortraitFieldOfView: keeps the horizontal view on a narrow screen as wide as on the shape it fits.
#include "gameplay/control/portrait_field_of_view.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_system.h"

namespace Zephra {

// Each late frame, Apply widens a base field of view for the current screen shape and writes the
// result to the camera. _written carries that result to the next frame, so a widened value is not
// mistaken for a new base and widened again.
ENGINE_REGISTER_COMPONENT(PortraitFieldOfView);

namespace {
constexpr float DEGREES_TO_RADIANS = 0.0174532924f;
constexpr float MAX_VERTICAL_DEGREES = 150.0f;  // past this the image is all distortion
}  // namespace

void PortraitFieldOfView::Describe(engine::TypeBuilder<PortraitFieldOfView>& type) {
  type.Field("fitAspect", &PortraitFieldOfView::fitAspect);
}

float PortraitFieldOfView::Widened(float verticalDegrees, float aspect, float fit) {
  if (!std::isfinite(verticalDegrees) || !std::isfinite(aspect) || !std::isfinite(fit) || aspect <= 0.0f ||
      fit <= 0.0f || aspect >= fit) {
    return verticalDegrees;
  }
  // The horizontal half-tangent is the vertical one times aspect, so scaling by fit / aspect
  // preserves it: 60 degrees at fit 1 and aspect 0.5 gives 0.577 × 2 = 1.155, about 98.2 degrees.
  const float halfTan = std::tan(verticalDegrees * 0.5f * DEGREES_TO_RADIANS) * fit / aspect;
  const float widened = 2.0f * std::atan(halfTan) / DEGREES_TO_RADIANS;
  return std::fmin(widened, MAX_VERTICAL_DEGREES);
}

void PortraitFieldOfView::OnEnable() {
  engine::Camera* camera = GetComponent<engine::Camera>();
  _camera = camera;
  if (!camera) {
    engine::Log::Warning("PortraitFieldOfView on '" + Owner().Path() + "' needs a Camera on the same object");
    return;
  }
  _base = camera->fieldOfView;
  _written = -1.0f;
}

void PortraitFieldOfView::OnDisable() {
  // Hand the camera back its own field of view.
  engine::Camera* camera = _camera.Get();
  // Restores only a value written here; one set since by other code is kept.
  if (camera && camera->fieldOfView == _written) camera->fieldOfView = _base;
  _written = -1.0f;
}

void PortraitFieldOfView::Apply() {
  engine::Camera* camera = _camera.Get();
  if (!camera) return;
  if (camera->fieldOfView != _written) _base = camera->fieldOfView;
  const engine::Vector2 screen = engine::UISystem::ScreenSize();
  // A screen without height gives aspect 0, which Widened answers with the base unchanged.
  const float aspect = screen.y > 0.0f ? screen.x / screen.y : 0.0f;
  _written = Widened(_base, aspect, fitAspect);
  camera->fieldOfView = _written;
}

}  // namespace Zephra
