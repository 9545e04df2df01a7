// An axis-aligned box in the object's local space.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
  ENGINE_COMPONENT(BoxCollider)
 public:
  Vector3 Size() const { return _size; }  // full extents, local
  void Size(const Vector3& size);         // the world hears of it, so queries need not look

  ColliderShape Shape() const override { return ColliderShape::Box; }

 private:
  Vector3 _size{1.0f};
};

}  // namespace engine
