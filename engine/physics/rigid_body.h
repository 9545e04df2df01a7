// A dynamic or kinematic body: mass, drag, velocities, forces and torques; its colliders give the shape.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math_types.h"

namespace engine {

enum class ForceMode { Force, Impulse, Acceleration, VelocityChange };

class PhysicsWorld;

class RigidBody : public Component {
  ENGINE_COMPONENT(RigidBody)
 public:
  // Scene files are held to these (0 < mass <= MAX_MASS, drags >= 0); code may set anything.
  static constexpr float MAX_MASS = 1e9f;

  float mass = 1.0f;
  float drag = 0.0f;          // linear: each step v *= 1 / (1 + drag * dt)
  float angularDrag = 0.05f;  // the same rule for angular velocity
  bool useGravity = true;
  bool isKinematic = false;
  bool neverSleep = false;     // keep awake (the aeroplane: sleeping would freeze its contacts)
  Vector3 centerOfMass{0.0f};  // local

  // World, m/s. Readable before the first step; a value set before the body is in the world is
  // applied when it is created. Setting wakes the body.
  Vector3 Velocity() const;
  void Velocity(const Vector3& v);
  // World, rad/s.
  Vector3 AngularVelocity() const;
  void AngularVelocity(const Vector3& w);

  // Forces added between steps act in the next world step and are then cleared.
  void AddForce(const Vector3& f, ForceMode mode = ForceMode::Force);           // world axes
  void AddRelativeForce(const Vector3& f, ForceMode mode = ForceMode::Force);   // local axes
  void AddTorque(const Vector3& t, ForceMode mode = ForceMode::Force);          // world axes
  void AddRelativeTorque(const Vector3& t, ForceMode mode = ForceMode::Force);  // local axes
  void AddForceAtPosition(const Vector3& f, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);
  // Velocity of the body's material at a world point (linear + angular × offset from centre of mass).
  Vector3 GetPointVelocity(const Vector3& worldPoint) const;

  // Kinematic moves: the body reaches the pose in the next step, pushing dynamic bodies on its way.
  // On a dynamic body they teleport it like a transform write.
  void MovePosition(const Vector3& p);
  void MoveRotation(const Quaternion& q);

  void WakeUp();
  bool IsSleeping() const;

  // World position of the centre of mass.
  Vector3 WorldCenterOfMass() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  friend class Collider;

  // Accumulated since the last step, world axes; cleared by the world after it applied them.
  Vector3 _force{0.0f};
  Vector3 _torque{0.0f};
  Vector3 _impulse{0.0f};  // Impulse mode: N·s
  Vector3 _angularImpulse{0.0f};
  Vector3 _velocityChange{0.0f};  // VelocityChange and Acceleration×dt are mass-independent
  Vector3 _angularVelocityChange{0.0f};
  Vector3 _acceleration{0.0f};
  Vector3 _angularAcceleration{0.0f};

  // Mirror of the simulated state, so reads work without the world and before the first step.
  Vector3 _velocity{0.0f};
  Vector3 _angularVelocity{0.0f};
  bool _velocityDirty = false;  // written by code since the last step: push to the world
  bool _angularVelocityDirty = false;
  bool _wakeRequest = false;
  bool _sleeping = false;

  bool _hasMoveTarget = false;
  bool _hasRotateTarget = false;
  Vector3 _movePosition{0.0f};
  Quaternion _moveRotation{1.0f, 0.0f, 0.0f, 0.0f};

  PhysicsWorld* _world = nullptr;
  void* _handle = nullptr;  // the world's body record, opaque here
};

}  // namespace engine
