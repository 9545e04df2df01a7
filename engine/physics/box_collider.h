// An axis-aligned box in the object's local space.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
  ENGINE_COMPONENT(BoxCollider)
 public:
  Vector3 size{1.0f};  // full extents, local

  ColliderShape Shape() const override { return ColliderShape::Box; }
};

}  // namespace engine
