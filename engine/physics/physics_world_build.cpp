// PhysicsWorld: shapes from colliders, compound bodies from their solid colliders, and the structure
// of the Bullet world (what is placed where) brought up to date before a step or a query.
#include <string>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/height_field.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/terrain_collider.h"
#include "engine/physics/terrain_shape.h"

namespace engine {
using namespace physics_detail;

// Reads everything but the scale, which costs a walk up the hierarchy and only changes with the transform.
void physics_detail::ReadParams(const Collider& c, ShapeParams& out) {
  // The asset fields and the field size are cleared first, so a kind that has no asset leaves
  // nothing behind from an earlier reading. The scale is left alone; Place fills it in right after
  // this call.
  out.kind = c.Shape();
  out.asset = nullptr;
  out.assetVersion = 0;
  out.assetCount = 0;
  out.fieldSize = Vector3(0.0f);
  switch (out.kind) {
    case ColliderShape::Box:
      out.dims = static_cast<const BoxCollider&>(c).Size();
      break;
    case ColliderShape::Sphere:
      // Only x carries the radius; BuildShape reads nothing else from dims for a sphere.
      out.dims = Vector3(static_cast<const SphereCollider&>(c).Radius(), 0.0f, 0.0f);
      break;
    case ColliderShape::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(c);
      // Packs radius, height and axis into one vector; BuildShape casts z back to an int and uses
      // it to index the scale, which is why the direction is clamped to 0..2 here.
      out.dims = Vector3(cap.Radius(), cap.Height(), static_cast<float>(std::clamp(cap.Direction(), 0, 2)));
      break;
    }
    case ColliderShape::Mesh: {
      const Mesh* mesh = static_cast<const MeshCollider&>(c).mesh.Get();
      out.dims = Vector3(0.0f);
      out.asset = mesh;
      if (mesh) {
        out.assetVersion = mesh->version;
        // Folds both counts into one number, so a mesh whose size changed is noticed even if its
        // version did not: 4 vertices and 6 indices give 4 * 1000003 + 6 = 4000018. BuildMesh
        // compares it with the count it last built from.
        out.assetCount = mesh->vertices.size() * 1000003u + mesh->indices.size();
      }
      break;
    }
    case ColliderShape::Terrain: {
      const HeightField* field = static_cast<const TerrainCollider&>(c).heightField.Get();
      out.dims = Vector3(0.0f);
      out.asset = field;
      if (field) {
        out.assetVersion = field->version;
        out.assetCount = static_cast<std::size_t>(field->resolution) * 1000003u + field->heights.size();
        // StandalonePose needs the size for its offset; without a field it stays zero and no
        // offset is added.
        out.fieldSize = field->size;
      }
      break;
    }
  }
}

// World pose for a collider's shape. The centre goes through the whole transform, scale included,
// but the pose itself holds rotation and position only, because BuildShape has already put the
// scale into the shape's dimensions. RebuildCompound uses the same pose and makes it relative to
// the body.
btTransform PhysicsWorld::Impl::StandalonePose(const Collider& c, const ShapeParams& params) {
  const Transform& t = c.GetTransform();
  Vector3 local = c.center;
  // A field of size (100, 20, 100) is shifted by (50, 10, 50), so its low corner, not its middle,
  // lies at the collider's centre.
  if (params.kind == ColliderShape::Terrain) local += params.fieldSize * 0.5f;  // Bullet centres the field
  return MakeTransform(t.TransformPoint(local), t.Rotation());
}

// Bullet takes a rigid body's origin as its centre of mass, so the frame sits at the transformed
// centre of mass rather than at the object's own origin.
btTransform PhysicsWorld::Impl::BodyFrame(const BodyRecord& br) {
  const Transform& t = *br.transform;
  return MakeTransform(t.TransformPoint(br.com), t.Rotation());
}

// Builds or resizes the record's shape for its current params; true when the shape object changed.
bool PhysicsWorld::Impl::BuildShape(ColliderRecord& rec) {
  const ShapeParams& p = rec.params;
  const Vector3 s = p.scale;
  switch (p.kind) {
    case ColliderShape::Box: {
      // Bullet wants half extents: size (2, 1, 4) at scale (1, 3, 1) gives (1, 1.5, 2). The floor
      // of MIN_SIZE on each axis keeps a flat or zero-sized box from degenerating.
      const Vector3 half = glm::max(glm::abs(p.dims) * s * 0.5f, Vector3(MIN_SIZE));
      if (rec.shape && rec.shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        auto* box = static_cast<btBoxShape*>(rec.shape.get());
        // The margin shrinks with the box, to at most a tenth of its smallest half extent: a half
        // extent of 0.1 gives 0.01 instead of Bullet's default 0.04.
        const float margin = std::min(CONVEX_DISTANCE_MARGIN, 0.1f * std::min({half.x, half.y, half.z}));
        // The margin goes first because btBoxShape::setMargin adjusts the stored dimensions
        // itself. Those dimensions exclude the margin, hence the subtraction in the next call.
        box->setMargin(margin);
        box->setImplicitShapeDimensions(ToBt(half) - btVector3(margin, margin, margin));
        return false;
      }
      rec.shape = std::make_unique<btBoxShape>(ToBt(half));
      return true;
    }
    case ColliderShape::Sphere: {
      // A sphere cannot be stretched, so the largest axis scale wins: radius 0.5 at scale (1, 2,
      // 1) becomes 1.
      const float r = std::max(std::fabs(p.dims.x) * std::max({s.x, s.y, s.z}), MIN_SIZE);
      if (rec.shape && rec.shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        static_cast<btSphereShape*>(rec.shape.get())->setUnscaledRadius(r);
        return false;
      }
      rec.shape = std::make_unique<btSphereShape>(r);
      return true;
    }
    case ColliderShape::Capsule: {
      const int axis = static_cast<int>(p.dims.z);
      // The radius follows the larger of the two scales across the capsule's axis, and the height
      // follows the scale along it.
      const float across =
          axis == 0 ? std::max(s.y, s.z) : (axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
      const float r = std::max(std::fabs(p.dims.x) * across, MIN_SIZE);
      // The collider's height runs from tip to tip, while Bullet's leaves out the two round caps:
      // height 2 with radius 0.5 gives 1. A height below the diameter is cut to 0, which leaves a
      // sphere.
      const float length = std::max(std::fabs(p.dims.y) * s[axis] - 2.0f * r, 0.0f);
      if (axis == 0) {
        rec.shape = std::make_unique<btCapsuleShapeX>(r, length);
      } else if (axis == 2) {
        rec.shape = std::make_unique<btCapsuleShapeZ>(r, length);
      } else {
        rec.shape = std::make_unique<btCapsuleShape>(r, length);
      }
      // Unlike a box or sphere, a capsule is built anew on each call, since its axis is part of
      // the Bullet class chosen above.
      return true;
    }
    case ColliderShape::Mesh:
      return BuildMesh(rec);
    case ColliderShape::Terrain:
      return BuildTerrain(rec);
  }
  return false;
}

// Shapes the mesh in two layers: a triangle tree in unscaled mesh space and a thin wrapper that
// applies the scale. While mesh, version and counts match the last build, a change of scale
// touches just the wrapper and the costly tree is kept.
bool PhysicsWorld::Impl::BuildMesh(ColliderRecord& rec) {
  const auto& mc = static_cast<const MeshCollider&>(*rec.collider);
  const Mesh* mesh = mc.mesh.Get();
  const btVector3 scale = ToBt(rec.params.scale);
  if (rec.meshShape && rec.shape && rec.meshBuiltAsset == mesh &&
      rec.meshBuiltVersion == rec.params.assetVersion && rec.meshBuiltCount == rec.params.assetCount) {
    rec.shape->setLocalScaling(scale);
    return false;
  }
  // Released from the outside in: the wrapper refers to the tree shape, that one to the interface,
  // and the interface points into vertexData and indexData, which are refilled below.
  rec.shape.reset();
  rec.meshShape.reset();
  rec.meshInterface.reset();
  if (!mesh || mesh->indices.size() < 3 || mesh->vertices.empty()) {
    WarnOnce(rec, "has no mesh with triangles; it collides with nothing");
    // True with a null shape: the old shape is gone. Place and AddStandaloneToWorld both check for
    // null and leave such a collider out of the collision world.
    return true;
  }
  rec.vertexData.clear();
  rec.vertexData.reserve(mesh->vertices.size() * 3);
  for (const Vector3& v : mesh->vertices) {
    rec.vertexData.push_back(v.x);
    rec.vertexData.push_back(v.y);
    rec.vertexData.push_back(v.z);
  }
  rec.indexData.clear();
  // Integer division drops an incomplete last triangle: 8 indices make 2 triangles, and 6 indices
  // are copied.
  const std::size_t triangles = mesh->indices.size() / 3;
  rec.indexData.reserve(triangles * 3);
  for (std::size_t i = 0; i < triangles * 3; ++i) {
    const std::uint32_t index = mesh->indices[i];
    // An index past the vertex array is turned into vertex 0, so Bullet does not read outside the
    // data and the triangle count still holds.
    rec.indexData.push_back(index < mesh->vertices.size() ? static_cast<int>(index) : 0);
  }
  btIndexedMesh part;
  part.m_numTriangles = static_cast<int>(triangles);
  // Bullet keeps these pointers and does not copy the data, so both vectors must stay unchanged in
  // the record for as long as the shape exists.
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(rec.indexData.data());
  part.m_triangleIndexStride = 3 * static_cast<int>(sizeof(int));
  part.m_numVertices = static_cast<int>(mesh->vertices.size());
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(rec.vertexData.data());
  part.m_vertexStride = 3 * static_cast<int>(sizeof(float));
  part.m_indexType = PHY_INTEGER;
  part.m_vertexType = PHY_FLOAT;
  rec.meshInterface = std::make_unique<btTriangleIndexVertexArray>();
  rec.meshInterface->addIndexedMesh(part, PHY_INTEGER);
  rec.meshShape = std::make_unique<btBvhTriangleMeshShape>(rec.meshInterface.get(), true);
  rec.shape = std::make_unique<btScaledBvhTriangleMeshShape>(rec.meshShape.get(), scale);
  // Noted only once the build has succeeded; the reuse test at the top compares against these
  // three.
  rec.meshBuiltAsset = mesh;
  rec.meshBuiltVersion = rec.params.assetVersion;
  rec.meshBuiltCount = rec.params.assetCount;
  return true;
}

// Builds the terrain shape from scratch on each call, scale changes included; there is no reuse as
// there is for meshes. The record owns the copied heights, because Bullet keeps a pointer to them.
bool PhysicsWorld::Impl::BuildTerrain(ColliderRecord& rec) {
  const auto& tc = static_cast<const TerrainCollider&>(*rec.collider);
  const HeightField* field = tc.heightField.Get();
  rec.shape.reset();
  if (!field || !field->Valid()) {
    WarnOnce(rec, "has no valid height field; it collides with nothing");
    return true;
  }
  const int n = field->resolution;
  rec.heightData.resize(field->heights.size());
  for (std::size_t i = 0; i < field->heights.size(); ++i)
    rec.heightData[i] = std::clamp(field->heights[i], 0.0f, 1.0f);
  // The height range is given as 0 to 1 whatever the samples hold, so Bullet's centre lies at half
  // the field's height. The half-size offset in StandalonePose depends on this.
  auto shape = std::make_unique<TerrainShape>(n, n, rec.heightData.data(), 0.0f, 1.0f, 1, false);
  const Vector3 s = rec.params.scale;
  // Spacing counts the gaps between samples: 101 samples across a size of 100 make 100 cells, 1
  // unit apart before the object's scale.
  const float cells = static_cast<float>(n - 1);
  shape->setLocalScaling(btVector3(field->size.x / cells * s.x, std::max(field->size.y, MIN_SIZE) * s.y,
                                   field->size.z / cells * s.z));
  rec.shape = std::move(shape);
  return true;
}

// The flag belongs to the record and not to the message, so once it is set a different complaint
// about the same collider is silent too.
void PhysicsWorld::Impl::WarnOnce(ColliderRecord& rec, const char* what) {
  if (rec.warned) return;
  rec.warned = true;
  Log::Warning(std::string(rec.collider->TypeName()) + " on " + rec.collider->Owner().Path() + " " + what);
}

// Tells where a collider belongs. Without a body registered in this world it stands alone. A solid
// collider on a body becomes part of that body's compound, while a trigger on a body remembers the
// body but keeps a collision object of its own.
PhysicsWorld::Impl::Home PhysicsWorld::Impl::HomeOf(const Collider& c) const {
  Home h;
  RigidBody* rb = c.AttachedRigidBody();
  if (rb && rb->_world == &self && rb->_handle) {
    h.body = static_cast<BodyRecord*>(rb->_handle);
    h.inCompound = !c.isTrigger;
  }
  return h;
}

// Gives a static collider or a trigger its own collision object and enters it in one of the two
// collision worlds. The record's trigger, layer and body must be set beforehand, as Place does,
// since flags, filter and world are chosen from them.
void PhysicsWorld::Impl::AddStandaloneToWorld(ColliderRecord& rec) {
  if (!rec.shape) return;
  // The object survives removal and is reused on the next placement. Its user index and pointer
  // are how Classify and RecordFor get from a Bullet object back to the record.
  if (!rec.object) {
    rec.object = std::make_unique<btCollisionObject>();
    rec.object->setUserIndex(KIND_STANDALONE);
    rec.object->setUserPointer(&rec);
  }
  rec.object->setCollisionShape(rec.shape.get());
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (rec.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  rec.object->setCollisionFlags(flags);
  // The pose must be in place before addCollisionObject, which works out the broadphase bounds
  // from it; those bounds are copied into the record below.
  rec.posed = false;
  PoseStandalone(rec);
  // Bullet leaves sleeping objects' bounds alone; this world moves them itself when they move.
  rec.object->forceActivationState(ISLAND_SLEEPING);
  // A trigger without a body goes to a separate world, away from the simulated one. The choice is
  // remembered because removal must go to the same world.
  rec.home = rec.trigger && !rec.body ? &triggerWorld : static_cast<btCollisionWorld*>(&world);
  // Bullet stores group and mask at this moment, so a later change of layer or layer matrix takes
  // effect only by removing and adding again, which Flush does.
  rec.home->addCollisionObject(rec.object.get(), static_cast<int>(LayerBit(rec.layer)),
                               static_cast<int>(Physics::LayerCollisionMask(rec.layer)));
  rec.inWorld = true;
  const btBroadphaseProxy* proxy = rec.object->getBroadphaseHandle();
  // CollectTriggers compares these copies with the bodies' bounds before it looks at anything else
  // in the record.
  rec.boundsMin = proxy->m_aabbMin;
  rec.boundsMax = proxy->m_aabbMax;
  rec.leafStale = false;
  GridInsert(rec);
}

// Does nothing for a collider that is not in a world, so Unplace can call it for compound parts as
// well. Object and shape are kept.
void PhysicsWorld::Impl::RemoveStandaloneFromWorld(ColliderRecord& rec) {
  if (!rec.inWorld) return;
  GridRemove(rec);
  rec.home->removeCollisionObject(rec.object.get());
  rec.home = nullptr;
  rec.inWorld = false;
  rec.leafStale = false;
}

// Puts a record where HomeOf says it belongs. It expects an unplaced record: Flush calls Unplace
// first, while rec.body still names the old body. The dirty flags make the lists derived from the
// placements be rebuilt at their next use.
void PhysicsWorld::Impl::Place(ColliderRecord& rec, const Home& h) {
  layerIndexDirty = true;
  stepListsDirty = true;
  triggerWatchDirty = true;
  Collider& c = *rec.collider;
  rec.trigger = c.isTrigger;
  rec.layer = c.Owner().Layer();
  rec.body = h.body;
  rec.inCompound = h.inCompound;
  rec.transformVersion = rec.transform->Version();
  ReadParams(c, rec.params);
  rec.lossyScale = rec.transform->LossyScale();
  // Mirrored objects have negative scales; shape sizes need the magnitude.
  rec.params.scale = glm::abs(rec.lossyScale);
  BuildShape(rec);
  rec.hasShape = true;
  if (rec.inCompound) {
    if (rec.shape) {
      h.body->children.push_back(&rec);
      // Only marked here: Flush rebuilds the compound after all colliders are placed, once however
      // many of its parts changed.
      h.body->compoundDirty = true;
    }
  } else {
    AddStandaloneToWorld(rec);
  }
  // Set even when there is no shape, so Flush does not take the collider for a new one on each
  // pass.
  rec.placed = true;
}

void PhysicsWorld::Impl::Unplace(ColliderRecord& rec) {
  if (!rec.placed) return;
  layerIndexDirty = true;
  stepListsDirty = true;
  triggerWatchDirty = true;
  if (rec.inCompound && rec.body) {
    // The compound still points at this shape until RebuildCompound has run, so the shape is not
    // freed here.
    std::erase(rec.body->children, &rec);
    rec.body->compoundDirty = true;
  }
  RemoveStandaloneFromWorld(rec);
  rec.placed = false;
  rec.body = nullptr;
  rec.inCompound = false;
}

// Joins the layers of all parts into one coarse filter: parts with layer bits 1 and 4 give group
// 5. It may let through a pair of which just one part should collide, so CollectContacts and
// TestTriggerCandidates check the layers again per collider. A body without parts gets 0 and 0 and
// meets nothing.
void PhysicsWorld::Impl::ComputeFilter(BodyRecord& br, int& group, int& mask) const {
  std::uint32_t g = 0;
  std::uint32_t m = 0;
  for (const ColliderRecord* child : br.children) {
    g |= LayerBit(child->layer);
    m |= Physics::LayerCollisionMask(child->layer);
  }
  group = static_cast<int>(g);
  mask = static_cast<int>(m);
}

void PhysicsWorld::Impl::AddBodyToWorld(BodyRecord& br) {
  ComputeFilter(br, br.group, br.mask);
  world.addRigidBody(br.rb.get(), br.group, br.mask);
  br.inWorld = true;
  // Kinematic and never-sleeping bodies are kept awake for good; others enter awake with the sleep
  // timer at zero.
  if (br.kinematic || br.neverSleep) {
    br.rb->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    br.rb->forceActivationState(ACTIVE_TAG);
    br.rb->setDeactivationTime(0.0f);
  }
  if (!br.useGravity) br.rb->setGravity(btVector3(0, 0, 0));
  world.updateSingleAabb(br.rb.get());
}

void PhysicsWorld::Impl::RemoveBodyFromWorld(BodyRecord& br) {
  if (!br.inWorld) return;
  world.removeRigidBody(br.rb.get());
  br.inWorld = false;
}

void PhysicsWorld::Impl::UpdateMass(BodyRecord& br) {
  btRigidBody& rb = *br.rb;
  if (br.kinematic) {
    rb.setMassProps(0.0f, btVector3(0, 0, 0));
  } else {
    // Bullet reads a mass of zero as immovable, so a dynamic body's mass is kept above it.
    const float mass = std::max(br.mass, MIN_SIZE);
    btVector3 inertia(0, 0, 0);
    if (br.compound->getNumChildShapes() > 0) br.compound->calculateLocalInertia(mass, inertia);
    // A body without solid colliders (or a flat one) still turns like a small ball.
    const float fallback = 0.4f * mass * 0.25f;
    for (int i = 0; i < 3; ++i) {
      // Written as a negated comparison so that NaN also takes the fallback.
      if (!(inertia[i] > 1e-6f)) inertia[i] = fallback;
    }
    rb.setMassProps(mass, inertia);
  }
  // setMassProps changes the inertia in the body's own axes; this carries it over to world axes at
  // the current rotation.
  rb.updateInertiaTensor();
}

// Mode, mass, gravity and sleeping as the component says now.
void PhysicsWorld::Impl::ApplySettings(BodyRecord& br) {
  RigidBody& b = *br.body;
  // Only a change of mode needs the body out of the world (Bullet files kinematic ones apart).
  const bool readd = br.inWorld && b.isKinematic != br.kinematic;
  if (readd) RemoveBodyFromWorld(br);
  br.kinematic = b.isKinematic;
  br.mass = b.mass;
  br.useGravity = b.useGravity;
  br.neverSleep = b.neverSleep;
  btRigidBody& rb = *br.rb;
  int flags = rb.getCollisionFlags();
  if (br.kinematic) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  } else {
    flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
  }
  rb.setCollisionFlags(flags);
  int bodyFlags = rb.getFlags();
  if (br.useGravity) {
    // The flag decides whether the world may hand its gravity to the body, and setGravity sets the
    // value the body uses now, so both change together.
    bodyFlags &= ~BT_DISABLE_WORLD_GRAVITY;
    rb.setFlags(bodyFlags);
    rb.setGravity(world.getGravity());
  } else {
    bodyFlags |= BT_DISABLE_WORLD_GRAVITY;
    rb.setFlags(bodyFlags);
    rb.setGravity(btVector3(0, 0, 0));
  }
  // After the gravity, because setMassProps works out the weight from the acceleration just set
  // and the new mass.
  UpdateMass(br);
  if (readd) {
    AddBodyToWorld(br);
  } else if (br.inWorld) {
    if (br.kinematic || br.neverSleep) {
      rb.forceActivationState(DISABLE_DEACTIVATION);
    } else if (rb.getActivationState() == DISABLE_DEACTIVATION) {
      // Forced, since plain setActivationState does not leave DISABLE_DEACTIVATION.
      rb.forceActivationState(ACTIVE_TAG);
    }
    // A sleeping body would otherwise not react to its new mass or gravity until something touched
    // it.
    rb.activate(true);
  }
}

// Refills the compound from the body's children and brings origin, inertia, filter and bounds into
// line with it. ApplySettings must have run before, because kinematic and mass are read here.
void PhysicsWorld::Impl::RebuildCompound(BodyRecord& br) {
  btCompoundShape& comp = *br.compound;
  // Parts whose collider is gone are dropped first; the sort and the loop below dereference the
  // collider.
  std::erase_if(br.children, [](const ColliderRecord* r) { return !r->collider; });
  while (comp.getNumChildShapes() > 0) comp.removeChildShapeByIndex(comp.getNumChildShapes() - 1);
  // Sorting by instance id makes the order independent of when parts were placed. The compound is
  // filled in this same order, and RecordFor and TestTriggerCandidates rely on child index i
  // meaning children[i] in both.
  std::sort(br.children.begin(), br.children.end(), [](const ColliderRecord* a, const ColliderRecord* b) {
    return a->collider->InstanceId() < b->collider->InstanceId();
  });
  // The body's origin is its centre of mass: put it where the transform and centre say now.
  const btTransform frame = BodyFrame(br);
  br.rb->setWorldTransform(frame);
  // Bullet derives a kinematic body's velocity from the difference between these two transforms,
  // so for such a body the earlier one is left standing.
  if (!br.kinematic) br.rb->setInterpolationWorldTransform(frame);
  const btTransform frameInv = frame.inverse();
  for (ColliderRecord* child : br.children) {
    // Parts are stored relative to the body: with the body's origin at (0, 2, 0) and a collider at
    // (0, 3, 0), both unrotated, the part sits at (0, 1, 0).
    comp.addChildShape(frameInv * StandalonePose(*child->collider, child->params), child->shape.get());
  }
  comp.recalculateLocalAabb();
  UpdateMass(br);
  int group = 0;
  int mask = 0;
  ComputeFilter(br, group, mask);
  if (br.inWorld) {
    // A changed filter needs the body taken out and added again; otherwise refreshing its bounds
    // is enough.
    if (group != br.group || mask != br.mask) {
      RemoveBodyFromWorld(br);
      AddBodyToWorld(br);
    } else {
      world.updateSingleAabb(br.rb.get());
    }
  }
  br.compoundDirty = false;
}

void PhysicsWorld::Impl::CreateBody(BodyRecord& br) {
  RigidBody& b = *br.body;
  br.compound = std::make_unique<btCompoundShape>();
  // Mass and inertia of 1 are placeholders that ApplySettings replaces. There is no motion state,
  // so poses are set on the body directly.
  btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, br.compound.get(), btVector3(1, 1, 1));
  info.m_linearSleepingThreshold = SLEEP_LINEAR;
  info.m_angularSleepingThreshold = SLEEP_ANGULAR;
  br.rb = std::make_unique<btRigidBody>(info);
  br.rb->setUserIndex(KIND_BODY);
  br.rb->setUserPointer(&br);
  // Must come before BodyFrame, which reads it.
  br.com = b.centerOfMass;
  const Transform& t = b.GetTransform();
  br.scaledCom = t.LossyScale() * br.com;
  const btTransform frame = BodyFrame(br);
  br.rb->setWorldTransform(frame);
  br.rb->setInterpolationWorldTransform(frame);
  NoteFrame(br, frame);
  br.transformVersion = t.Version();
  // The body is still outside the world during these two calls, so neither re-adds it; it then
  // enters once, with its final mode, mass, shape and filter.
  ApplySettings(br);
  RebuildCompound(br);
  AddBodyToWorld(br);
  br.created = true;
}

// Whether a placed collider's trigger flag differs from the one it was placed with. The flags are
// read from a flat list of the colliders, kept between placements, so the step's look touches one
// field of each collider and no record.
bool PhysicsWorld::Impl::TriggerFlagsChanged() {
  // The list holds bare collider pointers and the flags as placed, so Place and Unplace mark it
  // dirty. The early return below leaves it half filled but still dirty, and the next call starts
  // afresh.
  if (triggerWatchDirty) {
    triggerWatch.clear();
    for (const auto& rec : colliders) {
      // One not placed yet is a change of its own: the full look places it.
      if (rec->collider && !rec->placed) return true;
      if (rec->collider) triggerWatch.push_back({rec->collider, rec->trigger});
    }
    triggerWatchDirty = false;
  }
  // Without a branch per collider: a change is rare, and the list is read whole either way.
  bool changed = false;
  for (const TriggerWatch& w : triggerWatch) changed |= w.collider->isTrigger != w.trigger;
  return changed;
}

// Brings the Bullet world in line with the components in two passes: colliders are moved to their
// homes, then the bodies those moves touched are created or rebuilt. With checkEveryCollider it
// also looks for re-parenting and for layer or trigger changes that did not set structureDirty.
void PhysicsWorld::Impl::Flush(bool checkEveryCollider) {
  const std::uint64_t revision = Physics::LayerMatrixRevision();
  bool refilter = false;
  if (revision != layerRevision) {
    layerRevision = revision;
    // Filters are fixed when an object is added, so a new layer matrix means placing every live
    // collider again.
    refilter = true;
    structureDirty = true;
  }
  if (!structureDirty && !checkEveryCollider) return;
  bool changed = structureDirty;
  structureDirty = false;
  // A record remembers only its own parent; a re-parenting further up may have moved it onto a body or
  // off one, so after any re-parenting every record's home is asked again.
  bool reparented = false;
  if (checkEveryCollider && Transform::ParentRevision() != parentRevision) {
    parentRevision = Transform::ParentRevision();
    reparented = true;
  }
  // With nothing structural pending, no re-parenting and no layer written anywhere, every record's
  // parent and layer are as placed: only a trigger flag, a plain field, can have changed.
  if (!changed && !reparented && SceneObject::LayerRevision() == layerWrites && !TriggerFlagsChanged())
    return;
  layerWrites = SceneObject::LayerRevision();
  bodiesWatched = false;  // a record may have joined or left a body
  for (auto& rec : colliders) {
    // The collider was destroyed: its record is taken out of the world here and erased at the end.
    if (!rec->collider) {
      if (rec->placed) {
        Unplace(*rec);
        changed = true;
      }
      continue;
    }
    const Collider& c = *rec->collider;
    if (rec->placed && !changed && !reparented && rec->trigger == c.isTrigger &&
        rec->layer == c.Owner().Layer() && rec->parent == rec->transform->Parent()) {
      continue;
    }
    const Home h = HomeOf(c);
    rec->parent = rec->transform->Parent();
    if (!rec->placed || h.body != rec->body || h.inCompound != rec->inCompound ||
        rec->trigger != c.isTrigger || rec->layer != c.Owner().Layer() || refilter) {
      // Unplace needs the old body and compound flag, which Place overwrites.
      Unplace(*rec);
      Place(*rec, h);
      changed = true;
    }
  }
  if (!changed) return;
  // Bodies come after all colliders, so a compound sees its complete list of parts.
  for (auto& br : bodies) {
    if (!br->body) {
      RemoveBodyFromWorld(*br);
      continue;
    }
    if (!br->created) {
      CreateBody(*br);
    } else if (br->compoundDirty) {
      RebuildCompound(*br);
    } else if (refilter) {
      RemoveBodyFromWorld(*br);
      AddBodyToWorld(*br);
    }
  }
  // Records leave only after every compound stopped pointing at their shapes.
  std::erase_if(colliders,
                [](const std::unique_ptr<ColliderRecord>& r) { return !r->collider && !r->placed; });
  // Body records must outlive the collider pass, where Unplace still reaches the old body through
  // rec.body.
  std::erase_if(bodies, [](const std::unique_ptr<BodyRecord>& b) { return !b->body; });
}
}  // namespace engine
