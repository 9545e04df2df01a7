// What a collision event tells each side: the other collider, the impulse and the contact points.
#pragma once

#include <vector>

#include "engine/core/math_types.h"

namespace engine {

class Collider;
class RigidBody;
class SceneObject;

struct ContactPoint {
  Vector3 point{0.0f};      // world, on the surface of the side being told
  Vector3 normal{0.0f};     // world, pointing from the other side towards the side being told
  float separation = 0.0f;  // negative while penetrating
  float impulse = 0.0f;     // N·s the solver applied at this point in the step
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// Valid during the hook only: the world reuses these records (and their contact buffers) every step.
struct Collision {
  Collider* collider = nullptr;      // the other collider
  SceneObject* other = nullptr;      // the other collider's object
  RigidBody* rigidBody = nullptr;    // the other collider's rigid body, if it has one
  Collider* thisCollider = nullptr;  // which collider of the side being told was touched
  // Sum over the contact points of normal × applied impulse: the impulse this side received in the
  // step (N·s). Zero in end events.
  Vector3 impulse{0.0f};
  // The other side's velocity minus this side's, before the step (m/s, centres of mass).
  Vector3 relativeVelocity{0.0f};
  std::vector<ContactPoint> contacts;  // empty in end events
};

}  // namespace engine
