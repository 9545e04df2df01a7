// MeshCollider registration.
#include "engine/physics/mesh_collider.h"

#include "engine/core/type_builder.h"

namespace engine {

// Registers the mesh reference as a field, next to what Collider registers.
void MeshCollider::Describe(TypeBuilder<MeshCollider>& type) {
  type.Inherit<Collider>().Field("mesh", &MeshCollider::mesh);
}

}  // namespace engine
