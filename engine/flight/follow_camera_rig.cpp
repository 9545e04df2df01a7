// Camera rig that glides after a target (the aeroplane) and turns towards its heading.
#include "engine/flight/follow_camera_rig.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/mathf.h"
#include "engine/core/rotation.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/physics/rigid_body.h"

namespace engine {

namespace {

constexpr const char* PLAYER_TAG = "Player";
// Below this speed the velocity gives no usable direction, so the nose does.
constexpr float MIN_VELOCITY_FOR_HEADING = 1.0f;

// Fraction of the remaining distance covered in dt at this rate; frame-rate independent.
float Smoothing(float rate, float dt) {
  if (!std::isfinite(rate) || rate <= 0.0f) return 0.0f;
  return 1.0f - std::exp(-rate * dt);
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool IsPhysicsDriven(const SceneObject& object) {
  const RigidBody* body = object.GetComponent<RigidBody>();
  return body && !body->isKinematic;
}

}  // namespace

void FollowCameraRig::Describe(TypeBuilder<FollowCameraRig>& type) {
  type.Field("target", &FollowCameraRig::target)
      .Field("moveSpeed", &FollowCameraRig::moveSpeed)
      .Field("turnSpeed", &FollowCameraRig::turnSpeed)
      .Field("rollSpeed", &FollowCameraRig::rollSpeed)
      .Field("followVelocity", &FollowCameraRig::followVelocity)
      .Field("followTilt", &FollowCameraRig::followTilt);
}

void FollowCameraRig::OnEnable() {
  // Time stepped while disabled does not count: the rig resumes from where it stood.
  _physicsTime = 0.0f;
  _up = GetTransform().Up();
}

void FollowCameraRig::OnStart() {
  if (ResolveTarget() == nullptr && !_missingTargetLogged) {
    Log::Warning("FollowCameraRig on '" + Owner().Path() +
                 "': no target set and no object tagged \"Player\"");
    _missingTargetLogged = true;
  }
}

SceneObject* FollowCameraRig::ResolveTarget() {
  if (SceneObject* t = target.Get()) return t;
  const Scene* scene = Owner().GetScene();
  if (!scene) return nullptr;
  for (const auto& object : scene->Objects()) {
    if (!object->IsDestroyed() && object->ActiveInHierarchy() && object->CompareTag(PLAYER_TAG)) {
      target = object.get();
      return object.get();
    }
  }
  return nullptr;
}

void FollowCameraRig::OnPhysicsStep() { _physicsTime += Time::DeltaTime(); }

void FollowCameraRig::OnLateFrame() {
  const float stepped = _physicsTime;
  _physicsTime = 0.0f;
  SceneObject* followed = ResolveTarget();
  if (!followed) return;
  const float dt = IsPhysicsDriven(*followed) ? stepped : Time::DeltaTime();
  if (std::isfinite(dt) && dt > 0.0f) Follow(*followed, dt);
}

void FollowCameraRig::Follow(SceneObject& followed, float dt) {
  Transform& rig = GetTransform();
  const Transform& t = followed.GetTransform();
  const Vector3 targetPosition = t.Position();
  if (!Finite(targetPosition)) return;

  rig.Position(Mathf::LerpUnclamped(rig.Position(), targetPosition, Smoothing(moveSpeed, dt)));

  const float turn = Smoothing(turnSpeed, dt);
  if (turn <= 0.0f) return;

  Vector3 heading = t.Forward();
  if (followVelocity) {
    if (const RigidBody* body = followed.GetComponent<RigidBody>()) {
      const Vector3 velocity = body->Velocity();
      if (Finite(velocity) && Mathf::Magnitude(velocity) > MIN_VELOCITY_FOR_HEADING) heading = velocity;
    }
  }
  if (!followTilt) heading.y = 0.0f;
  // Straight up or down with the tilt ignored: no heading to turn to, keep the current one.
  if (!Finite(heading) || Mathf::SqrMagnitude(heading) < 1e-6f) return;

  const Vector3 wantedUp = followTilt ? t.Up() : VectorUp;
  if (Finite(wantedUp)) {
    const Vector3 up = Mathf::LerpUnclamped(_up, wantedUp, Smoothing(rollSpeed, dt));
    if (Mathf::SqrMagnitude(up) > 1e-6f) _up = Mathf::Normalized(up);
  }
  const Quaternion wanted = Rotation::LookRotation(heading, _up);
  rig.Rotation(Rotation::Slerp(rig.Rotation(), wanted, turn));
}

}  // namespace engine
