// A capsule along one local axis: height is the whole length, end caps included.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

// Its sizes are set through setters, so the world hears of every change and queries need not look.
class CapsuleCollider : public Collider {
  ENGINE_COMPONENT(CapsuleCollider)
 public:
  float Radius() const { return _radius; }
  void Radius(float radius);
  float Height() const { return _height; }
  void Height(float height);
  int Direction() const { return _direction; }  // 0 = x, 1 = y, 2 = z
  void Direction(int direction);

  ColliderShape Shape() const override { return ColliderShape::Capsule; }

 private:
  float _radius = 0.5f;
  float _height = 2.0f;
  int _direction = 1;
};

}  // namespace engine
