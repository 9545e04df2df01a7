// A sphere; a non-uniform object scale uses its largest axis.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
  ENGINE_COMPONENT(SphereCollider)
 public:
  float Radius() const { return _radius; }
  void Radius(float radius);  // the world hears of it, so queries need not look

  ColliderShape Shape() const override { return ColliderShape::Sphere; }

 private:
  float _radius = 0.5f;
};

}  // namespace engine
