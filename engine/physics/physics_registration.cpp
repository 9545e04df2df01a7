// Registration of RigidBody, the colliders and the height-field asset kind.
#include "engine/physics/physics_registration.h"

#include "engine/core/asset_library.h"
#include "engine/core/type_builder.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/height_field.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/terrain_collider.h"

namespace engine {

// Makes the body and collider types known to the type registry and gives height fields the asset
// kind that HeightField::AssetRef puts before a name. Collider has no entry of its own; box,
// capsule and mesh take in its fields through Inherit.
void RegisterPhysicsComponents() {
  auto& registry = TypeRegistry::Instance();
  registry.Register<RigidBody>();
  registry.Register<BoxCollider>();
  registry.Register<SphereCollider>();
  registry.Register<CapsuleCollider>();
  registry.Register<MeshCollider>();
  registry.Register<TerrainCollider>();
  AssetLibrary<HeightField>::Kind("terrain");
}

}  // namespace engine
