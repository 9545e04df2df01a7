// RigidBody: accumulates forces and velocity writes between steps; the world applies them.
#include "engine/physics/rigid_body.h"

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {
// One flag for all bodies, and nothing here clears it: a scene full of bodies without a world logs
// a single warning, for the first one enabled.
bool g_warnedNoWorld = false;

// Exact, with no tolerance: however small a force is, it still counts and wakes the body.
bool IsZero(const Vector3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

std::string Shown(float value) { return Json(detail::FloatForJson(value)).dump(); }

// A mass far past any aircraft makes the solver's products overflow to NaN within a second; none at
// all, or a negative one, has no meaning for a moving body.
std::string CheckMass(const float& mass) {
  // Phrased as what is accepted, so not-a-number fails the comparison and is refused too. Empty
  // text means the value passes.
  if (mass > 0.0f && mass <= RigidBody::MAX_MASS) return {};
  return "mass " + Shown(mass) + " is not a body's mass (above 0, at most " + Shown(RigidBody::MAX_MASS) +
         ")";
}

std::string CheckDrag(const char* name, float drag) {
  if (drag >= 0.0f) return {};
  return std::string(name) + " " + Shown(drag) + " would speed the body up (a drag is 0 or more)";
}
}  // namespace

// The casts pick the getter or the setter, which share one name. IsSleeping gets no setter, so it
// is read-only here.
void RigidBody::Describe(TypeBuilder<RigidBody>& type) {
  type.Field("mass", &RigidBody::mass, CheckMass)
      .Field("drag", &RigidBody::drag, [](const float& v) { return CheckDrag("drag", v); })
      .Field("angularDrag", &RigidBody::angularDrag,
             [](const float& v) { return CheckDrag("angularDrag", v); })
      .Field("useGravity", &RigidBody::useGravity)
      .Field("isKinematic", &RigidBody::isKinematic)
      .Field("neverSleep", &RigidBody::neverSleep)
      .Field("centerOfMass", &RigidBody::centerOfMass)
      .Property("Velocity", static_cast<Vector3 (RigidBody::*)() const>(&RigidBody::Velocity),
                static_cast<void (RigidBody::*)(const Vector3&)>(&RigidBody::Velocity))
      .Property("AngularVelocity", static_cast<Vector3 (RigidBody::*)() const>(&RigidBody::AngularVelocity),
                static_cast<void (RigidBody::*)(const Vector3&)>(&RigidBody::AngularVelocity))
      .Property("IsSleeping", &RigidBody::IsSleeping)
      .Operation("WakeUp", &RigidBody::WakeUp);
}

Vector3 RigidBody::Velocity() const { return _velocity; }

// The value reads back at once. Unlike AddForce, writing zero is not skipped: stopping a body is a
// real change, so it still sets the flag and asks for a wake.
void RigidBody::Velocity(const Vector3& v) {
  _velocity = v;
  _velocityDirty = true;
  _wakeRequest = true;
}

Vector3 RigidBody::AngularVelocity() const { return _angularVelocity; }

void RigidBody::AngularVelocity(const Vector3& w) {
  _angularVelocity = w;
  _angularVelocityDirty = true;
  _wakeRequest = true;
}

void RigidBody::AddForce(const Vector3& f, ForceMode mode) {
  // Leaves before the wake request, so adding zero every frame does not keep a resting body awake.
  if (IsZero(f)) return;
  // One sum per mode, because they differ in whether mass and the step's length count. Calls add
  // up: two Forces of (0, 10, 0) leave (0, 20, 0).
  switch (mode) {
    case ForceMode::Force:
      _force += f;
      break;
    case ForceMode::Impulse:
      _impulse += f;
      break;
    case ForceMode::Acceleration:
      _acceleration += f;
      break;
    case ForceMode::VelocityChange:
      _velocityChange += f;
      break;
  }
  _wakeRequest = true;
}

// The rotation is read now, so turning the body later does not redirect what was already added.
void RigidBody::AddRelativeForce(const Vector3& f, ForceMode mode) {
  AddForce(GetTransform().Rotation() * f, mode);
}

void RigidBody::AddTorque(const Vector3& t, ForceMode mode) {
  if (IsZero(t)) return;
  switch (mode) {
    case ForceMode::Force:
      _torque += t;
      break;
    case ForceMode::Impulse:
      _angularImpulse += t;
      break;
    case ForceMode::Acceleration:
      _angularAcceleration += t;
      break;
    case ForceMode::VelocityChange:
      _angularVelocityChange += t;
      break;
  }
  _wakeRequest = true;
}

void RigidBody::AddRelativeTorque(const Vector3& t, ForceMode mode) {
  AddTorque(GetTransform().Rotation() * t, mode);
}

void RigidBody::AddForceAtPosition(const Vector3& f, const Vector3& worldPoint, ForceMode mode) {
  AddForce(f, mode);
  // Lever arm cross force: (0, 0, 10) applied 2 along x from the centre of mass gives a torque of
  // (0, -20, 0). Through the centre it is zero, and AddTorque drops it.
  AddTorque(glm::cross(worldPoint - WorldCenterOfMass(), f), mode);
}

// Spin adds to the linear velocity away from the centre of mass: turning at (0, 1, 0), a point 2
// along x gains (0, 0, -2).
Vector3 RigidBody::GetPointVelocity(const Vector3& worldPoint) const {
  return _velocity + glm::cross(_angularVelocity, worldPoint - WorldCenterOfMass());
}

void RigidBody::MovePosition(const Vector3& p) {
  // A body that is not kinematic jumps there immediately and no target is kept.
  if (!isKinematic) {
    GetTransform().Position(p);
    return;
  }
  _movePosition = p;
  // The target is a whole pose, so the missing half is the present rotation, unless MoveRotation
  // already set one. The two calls may come in either order.
  if (!_hasRotateTarget) _moveRotation = GetTransform().Rotation();
  _hasMoveTarget = true;
}

void RigidBody::MoveRotation(const Quaternion& q) {
  if (!isKinematic) {
    GetTransform().Rotation(q);
    return;
  }
  _moveRotation = glm::normalize(q);
  if (!_hasMoveTarget) _movePosition = GetTransform().Position();
  _hasRotateTarget = true;
}

void RigidBody::WakeUp() { _wakeRequest = true; }

bool RigidBody::IsSleeping() const { return _sleeping; }

Vector3 RigidBody::WorldCenterOfMass() const { return GetTransform().TransformPoint(centerOfMass); }

void RigidBody::OnEnable() {
  // Joining uses the current world, but leaving goes through `_world`, so a change of current
  // world in between does not matter.
  if (PhysicsWorld* world = PhysicsWorld::Current()) {
    world->AddBody(*this);
  } else if (!g_warnedNoWorld) {
    g_warnedNoWorld = true;
    Log::Warning("RigidBody on " + Owner().Path() + ": there is no physics world; bodies do not move");
  }
}

void RigidBody::OnDisable() {
  if (_world) _world->RemoveBody(*this);
}

void RigidBody::OnDestroy() {
  if (_world) _world->RemoveBody(*this);
}

}  // namespace engine
