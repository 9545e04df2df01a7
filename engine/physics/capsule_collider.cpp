// CapsuleCollider registration and its reported sizes.
#include "engine/physics/capsule_collider.h"

#include "engine/core/type_builder.h"

namespace engine {

// Publishes the capsule's radius, height and direction as properties and passes size changes on.
// Each setter stores the value unchecked and then calls SizeChanged, which queues the collider for
// a new shape if it is in a world.
void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& type) {
  type.Inherit<Collider>()
      .Property("radius", &CapsuleCollider::Radius, &CapsuleCollider::Radius)
      .Property("height", &CapsuleCollider::Height, &CapsuleCollider::Height)
      .Property("direction", &CapsuleCollider::Direction, &CapsuleCollider::Direction);
}

void CapsuleCollider::Radius(float radius) {
  _radius = radius;
  SizeChanged();
}

void CapsuleCollider::Height(float height) {
  _height = height;
  SizeChanged();
}

void CapsuleCollider::Direction(int direction) {
  _direction = direction;
  SizeChanged();
}

}  // namespace engine
