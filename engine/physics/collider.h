// Base of every collider: trigger flag, centre offset, and the rigid body it belongs to.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math_types.h"

namespace engine {

class PhysicsWorld;
class RigidBody;

enum class ColliderShape { Box, Sphere, Capsule, Mesh, Terrain };

// A collider joins the world when enabled and leaves it when disabled or deactivated. Solid boxes,
// spheres and capsules on an object with a rigid body, or below one, form that body's shape; a
// trigger there rides along with the body and reports to it. All others are static and follow
// their transform when code moves them. The object's world scale scales the shape.
class Collider : public Component {
  ENGINE_COMPONENT(Collider)
 public:
  bool isTrigger = false;  // reports enter and exit, never pushes anything
  Vector3 center{0.0f};    // local, in the object's (scaled) space

  virtual ColliderShape Shape() const = 0;

  // The nearest active rigid body on this object or its parents that this collider belongs to;
  // null for a static collider. Mesh and terrain colliders are always static.
  RigidBody* AttachedRigidBody() const;

 protected:
  // Tells the world the shape's size changed; every size setter calls it.
  void SizeChanged();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* _world = nullptr;
  void* _handle = nullptr;  // the world's record, opaque here
};

}  // namespace engine
