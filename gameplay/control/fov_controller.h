// FOVController: widens the main camera's field of view with the square of the aeroplane's speed.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace engine {
class Camera;
class RigidBody;
}  // namespace engine

namespace Zephra {

class FOVController : public engine::Component {
  ENGINE_COMPONENT(FOVController)

 public:
  float maxFovChangeFactor = 1.2f;  // field of view at maximum speed, as a multiple of the starting one

 protected:
  void OnStart() override;
  void OnPhysicsStep() override;

 private:
  engine::Ref<engine::SceneObject> _airplane;
  engine::Ref<engine::Camera> _mainCamera;
  engine::Ref<engine::RigidBody> _airplaneRigidBody;
  float _baseFov = 0.0f;
  float _maxFovIncrease = 0.0f;
  float _maxSpeedSqr = 0.0f;
};

}  // namespace Zephra
