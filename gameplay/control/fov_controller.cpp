// FOVController: finds the aeroplane and main camera once, then sets the view every physics step.
#include "gameplay/control/fov_controller.h"

#include <glm/glm.hpp>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/type_builder.h"
#include "engine/flight/aeroplane_controller.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "gameplay/control/airplane_user_control.h"

namespace Zephra {

ENGINE_REGISTER_COMPONENT(FOVController);

void FOVController::Describe(engine::TypeBuilder<FOVController>& type) {
  type.Field("maxFovChangeFactor", &FOVController::maxFovChangeFactor);
}

void FOVController::OnStart() {
  engine::Scene* scene = engine::SceneManager::ActiveScene();
  AirplaneUserControl* control = scene ? scene->FindObjectOfType<AirplaneUserControl>() : nullptr;
  if (!control) {
    engine::Log::Error(
        "ZEPHRA StartLevelSequence: an AeroplaneUserControl component is missing in the scene");
    return;
  }
  engine::SceneObject& airplane = control->Owner();
  _airplane = &airplane;
  engine::Camera* camera = engine::Camera::Main();
  _mainCamera = camera;
  if (camera) _baseFov = camera->fieldOfView;
  _maxFovIncrease = _baseFov * (maxFovChangeFactor - 1.0f);

  _airplaneRigidBody = airplane.GetComponent<engine::RigidBody>();
  if (const auto* controller = airplane.GetComponent<engine::AeroplaneController>()) {
    const float maxSpeed = controller->MaxSpeed();
    _maxSpeedSqr = maxSpeed * maxSpeed;
  }
}

void FOVController::OnPhysicsStep() {
  // Without a camera or a body there is nothing to follow; a failed set-up leaves both empty.
  engine::Camera* camera = _mainCamera.Get();
  const engine::RigidBody* body = _airplaneRigidBody.Get();
  if (!camera || !body) return;
  // A zero maximum speed would turn the view into NaN or infinity; it is left alone instead.
  if (_maxSpeedSqr <= 0.0f) return;
  const engine::Vector3 velocity = body->Velocity();
  camera->fieldOfView = _baseFov + glm::dot(velocity, velocity) / _maxSpeedSqr * _maxFovIncrease;
}

}  // namespace Zephra
