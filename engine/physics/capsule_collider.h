// A capsule along one local axis: height is the whole length, end caps included.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class CapsuleCollider : public Collider {
  ENGINE_COMPONENT(CapsuleCollider)
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;  // 0 = x, 1 = y, 2 = z

  ColliderShape Shape() const override { return ColliderShape::Capsule; }
};

}  // namespace engine
