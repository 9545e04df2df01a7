// PortraitFieldOfView: widens the camera's view on a screen narrower than a given shape.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
}

namespace Zephra {

// A vertical field of view made for landscape leaves a portrait phone a keyhole to the sides. On a
// screen narrower than `fitAspect` (width / height) this widens the camera's vertical field of view
// so that the horizontal view is what it would be at `fitAspect`; on wider screens it leaves the
// field alone. Whatever else writes the field (the speed widening) stays the base: a value that
// differs from the one last written here is taken as the new base before it is widened again.
// It widens only in the late frame, after every start: a speed widening that reads its base at
// start must see the camera's own field, or the two would compound.
class PortraitFieldOfView : public engine::Component {
  ENGINE_COMPONENT(PortraitFieldOfView)

 public:
  float fitAspect = 1.0f;

  // The vertical field of view (degrees) that keeps the horizontal view of `fitAspect` at `aspect`.
  static float Widened(float verticalDegrees, float aspect, float fitAspect);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnLateFrame() override { Apply(); }

 private:
  void Apply();

  engine::Ref<engine::Camera> _camera;
  float _base = 0.0f;
  float _written = -1.0f;
};

}  // namespace Zephra
