// The result of a ray query: the first collider hit, where, and how far along the ray.
#pragma once

#include "engine/core/math_types.h"

namespace engine {

class Collider;
class RigidBody;

struct RaycastHit {
  Collider* collider = nullptr;
  RigidBody* rigidBody = nullptr;  // the collider's body, if it has one
  Vector3 point{0.0f};             // world
  Vector3 normal{0.0f};            // world surface normal at the point
  float distance = 0.0f;           // from the ray's origin
};

}  // namespace engine
