// Arcade flight model: thrust, lift, drag, air brakes, banked turns and auto-levelling on a rigid body.
#include "engine/flight/aeroplane_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/mathf.h"
#include "engine/core/rotation.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/physics/rigid_body.h"

namespace engine {

namespace {

// Auto-levelling fades out as the stick moves, so a held command is not fought by it: gone at a
// quarter deflection.
constexpr float AUTO_LEVEL_FADE = 4.0f;
// Banked wings lift harder so a turn keeps its height, up to this factor (reached at 60 degrees).
constexpr float MAX_BANK_LIFT = 2.0f;

float Finite(float value, float fallback = 0.0f) { return std::isfinite(value) ? value : fallback; }
float Command(float value) { return std::clamp(Finite(value), -1.0f, 1.0f); }
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The angles of a rotation as the controller reports them (see the header for the signs).
struct Attitude {
  Vector3 forward{0.0f};
  Vector3 right{0.0f};
  Vector3 up{0.0f};
  Vector3 levelRight{0.0f};  // horizontal, perpendicular to the nose: the axis the nose pitches about
  float roll = 0.0f;
  float pitch = 0.0f;
};

// Lift factor for a bank with this cosine: 1 / cos up to MAX_BANK_LIFT, so the vertical share stays;
// past 90 degrees it fades to nothing upside down instead of pushing the aeroplane at the ground.
float BankLift(float cosRoll) {
  if (cosRoll >= 1.0f / MAX_BANK_LIFT) return 1.0f / cosRoll;
  if (cosRoll >= 0.0f) return MAX_BANK_LIFT;
  return MAX_BANK_LIFT * (1.0f + cosRoll);
}

Attitude ReadAttitude(const Quaternion& rotation) {
  Attitude a;
  const Quaternion q = Rotation::Normalize(rotation);
  a.forward = Rotation::Forward(q);
  a.right = Rotation::Right(q);
  a.up = Rotation::Up(q);
  const float flat = std::sqrt(a.forward.x * a.forward.x + a.forward.z * a.forward.z);
  a.pitch = std::atan2(-a.forward.y, flat);
  const Vector3 levelRight = Mathf::Cross(VectorUp, a.forward);
  if (Mathf::SqrMagnitude(levelRight) > 1e-8f) {
    a.levelRight = Mathf::Normalized(levelRight);
    a.roll = std::atan2(-a.right.y, a.up.y);
  } else {
    // Nose straight up or down: the bank is undefined, so report level wings.
    const Vector3 flatRight{a.right.x, 0.0f, a.right.z};
    a.levelRight = Mathf::SqrMagnitude(flatRight) > 1e-8f ? Mathf::Normalized(flatRight) : VectorRight;
    a.roll = 0.0f;
  }
  return a;
}

}  // namespace

void AeroplaneController::Describe(TypeBuilder<AeroplaneController>& type) {
  type.Field("maxEnginePower", &AeroplaneController::maxEnginePower)
      .Field("maxSpeed", &AeroplaneController::maxSpeed)
      .Field("lift", &AeroplaneController::lift)
      .Field("zeroLiftSpeed", &AeroplaneController::zeroLiftSpeed)
      .Field("rollEffect", &AeroplaneController::rollEffect)
      .Field("pitchEffect", &AeroplaneController::pitchEffect)
      .Field("yawEffect", &AeroplaneController::yawEffect)
      .Field("airBrakesEffect", &AeroplaneController::airBrakesEffect)
      .Field("throttleChangeSpeed", &AeroplaneController::throttleChangeSpeed)
      .Field("dragIncreaseWithSpeed", &AeroplaneController::dragIncreaseWithSpeed)
      .Field("autoTurnEffect", &AeroplaneController::autoTurnEffect)
      .Field("autoRollLevel", &AeroplaneController::autoRollLevel)
      .Field("autoPitchLevel", &AeroplaneController::autoPitchLevel)
      .Field("aerodynamicEffect", &AeroplaneController::aerodynamicEffect)
      .Field("angularResponse", &AeroplaneController::angularResponse)
      .Property("RollAngle", &AeroplaneController::RollAngle)
      .Property("PitchAngle", &AeroplaneController::PitchAngle)
      .Property("ForwardSpeed", &AeroplaneController::ForwardSpeed)
      .Property("Throttle", &AeroplaneController::Throttle)
      .Property("MaxSpeed", &AeroplaneController::MaxSpeed)
      .Property("EnginePower", &AeroplaneController::EnginePower)
      .Property("AirBrakes", &AeroplaneController::AirBrakes);
}

void AeroplaneController::OnCreate() { Body(); }

RigidBody* AeroplaneController::Body() {
  RigidBody* body = _body.Get();
  if (!body) {
    // Not found yet, or replaced since: look again rather than stay grounded.
    body = Owner().GetComponent<RigidBody>();
    _body = body;
  }
  if (!body && !_missingBodyLogged) {
    Log::Error("AeroplaneController on '" + Owner().Path() + "' needs a RigidBody on the same object");
    _missingBodyLogged = true;
  }
  return body;
}

float AeroplaneController::RollAngle() const { return ReadAttitude(GetTransform().Rotation()).roll; }

float AeroplaneController::PitchAngle() const { return ReadAttitude(GetTransform().Rotation()).pitch; }

float AeroplaneController::ForwardSpeed() const {
  const RigidBody* body = _body.Get();
  if (!body) return 0.0f;
  const float speed = Mathf::Dot(body->Velocity(), GetTransform().Forward());
  return std::isfinite(speed) ? std::max(0.0f, speed) : 0.0f;
}

void AeroplaneController::Move(float roll, float pitch, float yaw, float throttle, bool airBrakes) {
  _lastMove = {roll, pitch, yaw, throttle, airBrakes};
  _rollInput = Command(roll);
  _pitchInput = Command(pitch);
  _yawInput = Command(yaw);
  _airBrakes = airBrakes;

  const float engineMax = std::max(0.0f, Finite(maxEnginePower));
  const float dt = Time::DeltaTime();
  if (std::isfinite(dt) && dt > 0.0f) {
    _throttle =
        Mathf::Clamp01(_throttle + Command(throttle) * std::max(0.0f, Finite(throttleChangeSpeed)) * dt);
  }
  _enginePower = _throttle * engineMax;

  RigidBody* body = Body();
  // Nothing to push at time scale 0: forces would pile up until the next step and kick all at once.
  if (!body || body->isKinematic || !std::isfinite(dt) || dt <= 0.0f) return;

  const Attitude att = ReadAttitude(GetTransform().Rotation());
  const Vector3 velocity = body->Velocity();
  const Vector3 angularVelocity = body->AngularVelocity();
  if (!Finite(velocity) || !Finite(angularVelocity) || !Finite(att.forward)) return;

  const float topSpeed = std::max(Finite(maxSpeed), 0.1f);
  const float speed = Mathf::Magnitude(velocity);
  const float forwardSpeed = std::max(0.0f, Mathf::Dot(velocity, att.forward));

  // Linear accelerations, integrated by the world in its next step.
  Vector3 acceleration = att.forward * _enginePower;

  // Drag is scaled so that it equals full thrust at maxSpeed: cruise settles there by construction.
  if (speed > 1e-4f) {
    const float shape = Mathf::Clamp01(Finite(dragIncreaseWithSpeed));
    const float ratio = speed / topSpeed;
    float dragAcceleration = engineMax * ((1.0f - shape) * ratio + shape * ratio * ratio);
    if (_airBrakes) dragAcceleration += std::max(0.0f, Finite(airBrakesEffect)) * speed;
    // Never more than stops the body within this step: drag slows, it does not reverse.
    dragAcceleration = std::min(dragAcceleration, speed / dt);
    acceleration -= velocity * (dragAcceleration / speed);
  }

  // Lift grows with the square of the forward speed and falls back to nothing at zeroLiftSpeed, so
  // a dive does not balloon. It matches gravity at maxSpeed, so level cruise holds its height, and
  // once more on the way up (about 17 m/s with the defaults): the lift-off speed.
  const float noLift = std::max(Finite(zeroLiftSpeed), 0.0f);
  const float liftSpan = std::max(noLift - topSpeed, 0.01f * topSpeed);
  const float speedRatio = forwardSpeed / topSpeed;
  float liftAcceleration =
      Finite(lift) * speedRatio * speedRatio * std::max(0.0f, noLift - forwardSpeed) / liftSpan;
  liftAcceleration *= BankLift(std::cos(att.roll));
  acceleration += att.up * liftAcceleration;

  if (Finite(acceleration)) body->AddForce(acceleration, ForceMode::Acceleration);

  // Velocity is turned into the nose direction, keeping its length; sideways or backwards motion
  // (a stall, a tumble) is left to gravity.
  const float effect = std::max(0.0f, Finite(aerodynamicEffect));
  if (effect > 0.0f && speed > 1e-3f) {
    const float alignment = forwardSpeed / speed;
    const float pull = Mathf::Clamp01(effect * alignment * alignment * std::min(1.0f, speed / topSpeed) * dt);
    const Vector3 change = (att.forward * speed - velocity) * pull;
    if (Finite(change)) body->AddForce(change, ForceMode::VelocityChange);
  }

  // Turn rates, world axes. A positive turn about an axis follows the left-hand rule: about right it
  // lowers the nose, about up it turns the nose right, about forward it lifts the right wing.
  const float rollLevel = Mathf::Clamp01(1.0f - AUTO_LEVEL_FADE * std::fabs(_rollInput));
  const float pitchLevel = Mathf::Clamp01(1.0f - AUTO_LEVEL_FADE * std::fabs(_pitchInput));
  const float turnAuthority = Mathf::Clamp01(forwardSpeed / (0.5f * topSpeed));
  Vector3 wanted = att.right * (Finite(pitchEffect) * _pitchInput) +
                   att.up * (Finite(yawEffect) * _yawInput) - att.forward * (Finite(rollEffect) * _rollInput);
  wanted += att.forward * (Finite(autoRollLevel) * att.roll * rollLevel);
  wanted -= att.levelRight * (Finite(autoPitchLevel) * att.pitch * pitchLevel);
  // A banked aeroplane turns towards its lower wing.
  wanted += VectorUp * (Finite(autoTurnEffect) * std::sin(att.roll) * turnAuthority);

  const float follow = Mathf::Clamp01(std::max(0.0f, Finite(angularResponse)) * dt);
  const Vector3 angularChange = (wanted - angularVelocity) * follow;
  if (Finite(angularChange)) body->AddTorque(angularChange, ForceMode::VelocityChange);
}

}  // namespace engine
