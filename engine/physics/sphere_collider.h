// A sphere; a non-uniform object scale uses its largest axis.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
  ENGINE_COMPONENT(SphereCollider)
 public:
  float radius = 0.5f;

  ColliderShape Shape() const override { return ColliderShape::Sphere; }
};

}  // namespace engine
