// BoxCollider registration and its reported size.
#include "engine/physics/box_collider.h"

#include "engine/core/type_builder.h"

namespace engine {

void BoxCollider::Describe(TypeBuilder<BoxCollider>& type) {
  type.Inherit<Collider>().Property("size", &BoxCollider::Size, &BoxCollider::Size);
}

void BoxCollider::Size(const Vector3& size) {
  _size = size;
  SizeChanged();
}

}  // namespace engine
