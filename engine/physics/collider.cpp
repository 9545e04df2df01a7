// Collider: joins the current physics world while enabled; finds the rigid body it belongs to.
#include "engine/physics/collider.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {
namespace {
bool g_warnedNoWorld = false;
}

void Collider::Describe(TypeBuilder<Collider>& type) {
  type.Field("isTrigger", &Collider::isTrigger).Field("center", &Collider::center);
}

RigidBody* Collider::AttachedRigidBody() const {
  const ColliderShape shape = Shape();
  if (shape == ColliderShape::Mesh || shape == ColliderShape::Terrain) return nullptr;
  // Only bodies that are in a world count: a disabled body leaves its colliders static.
  for (const SceneObject* o = &Owner(); o; o = o->Parent()) {
    for (const auto& c : o->Components()) {
      auto* body = dynamic_cast<RigidBody*>(c.get());
      if (body && body->_world && !body->IsDestroyed()) return body;
    }
  }
  return nullptr;
}

void Collider::SizeChanged() {
  if (_world) _world->ColliderResized(*this);
}

void Collider::OnEnable() {
  if (PhysicsWorld* world = PhysicsWorld::Current()) {
    world->AddCollider(*this);
  } else if (!g_warnedNoWorld) {
    g_warnedNoWorld = true;
    Log::Warning(std::string(TypeName()) + " on " + Owner().Path() +
                 ": there is no physics world; colliders do nothing");
  }
}

void Collider::OnDisable() {
  if (_world) _world->RemoveCollider(*this);
}

void Collider::OnDestroy() {
  if (_world) _world->RemoveCollider(*this);
  if (PhysicsWorld* world = PhysicsWorld::Current()) world->ColliderDestroyed(*this);
}

}  // namespace engine
