// PhysicsWorld: one step, and poses carried between transforms and Bullet both ways.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"

namespace engine {
using namespace physics_detail;

namespace {

// Bit for bit, as memcmp would tell, in a few word compares instead of a library call (the catch-up of
// every moved collider asks several times).
template <typename T>
[[gnu::always_inline]] inline bool SameBits(const T& a, const T& b) {
  static_assert(sizeof(T) % sizeof(std::uint32_t) == 0 && std::is_trivially_copyable_v<T>);
  // Copied as words (a copy of fixed size the compiler does in registers; the browser build's library
  // has no std::bit_cast).
  std::array<std::uint32_t, sizeof(T) / sizeof(std::uint32_t)> x;
  std::array<std::uint32_t, sizeof(T) / sizeof(std::uint32_t)> y;
  std::memcpy(x.data(), &a, sizeof(T));
  std::memcpy(y.data(), &b, sizeof(T));
  std::uint32_t differ = 0;
  for (std::size_t i = 0; i < x.size(); ++i) differ |= x[i] ^ y[i];
  return differ == 0;
}

bool SameTransform(const btTransform& a, const btTransform& b) {
  const float eps = 1e-6f;
  if ((a.getOrigin() - b.getOrigin()).length2() > eps * eps) return false;
  const btQuaternion qa = a.getRotation();
  const btQuaternion qb = b.getRotation();
  return std::fabs(std::fabs(qa.dot(qb)) - 1.0f) < 1e-6f;
}

}  // namespace

// Joins the record to its transform's node, making one if the transform has no observer yet.
void PhysicsWorld::Impl::Observe(ColliderRecord& rec, Transform& t) {
  TransformNode* node = dynamic_cast<TransformNode*>(t.GetObserver());
  if (node && node->impl != this) return;  // another world's: this one scans the collider
  if (!t.GetObserver()) {
    node = nodes.emplace_back(std::make_unique<TransformNode>()).get();
    node->impl = this;
    node->transform = &t;
    t.SetObserver(node);
    movedNodes.reserve(nodes.size());
  }
  if (!node) return;
  node->records.push_back(&rec);
  rec.node = node;
}

void PhysicsWorld::Impl::Unobserve(ColliderRecord& rec) {
  TransformNode* node = rec.node;
  if (!node) return;
  rec.node = nullptr;
  std::erase(node->records, &rec);
  if (!node->records.empty()) return;
  node->transform->SetObserver(nullptr);
  node->transform = nullptr;
  deadNodes = true;
}

// Brings the moved colliders up to date; a node's queue entry is its only reference besides `nodes`.
void PhysicsWorld::Impl::SyncMoved() {
  for (TransformNode* node : movedNodes) {
    node->queued = false;
    for (ColliderRecord* rec : node->records) {
      if (!MoveSphereTrigger(*rec)) SyncStandalone(*rec);
    }
  }
  movedNodes.clear();
  for (ColliderRecord* rec : resized) {
    rec->resizeQueued = false;
    SyncStandalone(*rec);
  }
  resized.clear();
  PurgeDeadNodes();
}

// A full sync covers everything queued so far.
void PhysicsWorld::Impl::ForgetMoved() {
  for (TransformNode* node : movedNodes) node->queued = false;
  movedNodes.clear();
  for (ColliderRecord* rec : resized) rec->resizeQueued = false;
  resized.clear();
  PurgeDeadNodes();
}

// Only with the queue empty: a queued node must stay alive until its entry is read.
void PhysicsWorld::Impl::PurgeDeadNodes() {
  if (!deadNodes) return;
  deadNodes = false;
  std::erase_if(nodes, [](const std::unique_ptr<TransformNode>& n) { return !n->transform; });
}

// Gives Bullet the standalone object's pose; false when it is bit for bit the one given last, so a
// write that left the pose as it was (code that sets a position every frame) costs Bullet and the
// grid nothing: the same pose and shape give the same bounds.
bool PhysicsWorld::Impl::PoseStandalone(ColliderRecord& rec, bool inputsChanged) {
  const Collider& c = *rec.collider;
  const Transform& t = c.GetTransform();
  Vector3 local = c.center;
  if (rec.params.kind == ColliderShape::Terrain) local += rec.params.fieldSize * 0.5f;
  if (!inputsChanged && rec.posed && PoseInputsKept(rec, local)) return false;
  const Transform* parent = t.Parent();
  rec.posedParent = parent;
  rec.posedParentVersion = parent ? parent->Version() : 0;
  rec.posedLocalPosition = t.LocalPosition();
  rec.posedLocalRotation = t.LocalRotation();
  rec.posedLocalScale = t.LocalScale();
  rec.posedCentre = local;
  // Bit for bit on purpose: a pose that differs only in the sign of a zero is given to Bullet again.
  const Vector3 at = t.TransformPoint(local);
  const Quaternion rotation = t.Rotation();
  if (rec.posed && SameBits(at, rec.posedAt) && SameBits(rotation, rec.posedRotation)) return false;
  rec.posed = true;
  rec.posedAt = at;
  rec.posedRotation = rotation;
  rec.object->setWorldTransform(MakeTransform(at, rotation));
  return true;
}

// The world pose is a function of the transform's own values, the collider's centre and the parent
// chain (whose version grows with any write there): with none of them changed bit for bit, neither
// did the pose, nor the world scale, and nothing need be recomputed for a write that put back what
// was there.
inline bool PhysicsWorld::Impl::PoseInputsKept(const ColliderRecord& rec, const Vector3& centre) {
  const Transform& t = *rec.transform;
  const Transform* parent = t.Parent();
  const Vector3 localPosition = t.LocalPosition();
  const Quaternion localRotation = t.LocalRotation();
  const Vector3 localScale = t.LocalScale();
  return parent == rec.posedParent && (parent ? parent->Version() : 0) == rec.posedParentVersion &&
         SameBits(localPosition, rec.posedLocalPosition) && SameBits(localRotation, rec.posedLocalRotation) &&
         SameBits(localScale, rec.posedLocalScale) && SameBits(centre, rec.posedCentre);
}

// True when the collider's parameters differ from those its shape was built from. Compares in
// place: queries run this for every collider, many times a frame.
inline bool PhysicsWorld::Impl::ParamsChanged(const Collider& c, const ShapeParams& p) {
  switch (p.kind) {
    case ColliderShape::Box:
    case ColliderShape::Sphere:
    case ColliderShape::Capsule:
      return DimsChanged(c, p.kind, p.dims);
    case ColliderShape::Mesh:
    case ColliderShape::Terrain: {
      ShapeParams next = p;
      ReadParams(c, next);
      return !(next == p);
    }
  }
  return false;
}

// The simple shapes' parameters against those last read.
inline bool PhysicsWorld::Impl::DimsChanged(const Collider& c, ColliderShape kind, const Vector3& dims) {
  switch (kind) {
    case ColliderShape::Box:
      return static_cast<const BoxCollider&>(c).Size() != dims;
    case ColliderShape::Sphere:
      return static_cast<const SphereCollider&>(c).Radius() != dims.x;
    case ColliderShape::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(c);
      return cap.Radius() != dims.x || cap.Height() != dims.y ||
             static_cast<float>(std::clamp(cap.Direction(), 0, 2)) != dims.z;
    }
    case ColliderShape::Mesh:
    case ColliderShape::Terrain:
      return true;
  }
  return true;
}

// Reads the collider's inputs; true when the transform or a parameter changed since the last look.
inline bool PhysicsWorld::Impl::RefreshParams(ColliderRecord& rec, bool& shapeChanged) {
  const Collider& c = *rec.collider;
  const std::uint64_t version = rec.transform->Version();
  const bool moved = version != rec.transformVersion;
  shapeChanged = !rec.hasShape || ParamsChanged(c, rec.params);
  if (!moved && !shapeChanged) return false;
  const Vector3 oldScale = rec.params.scale;
  if (shapeChanged) ReadParams(c, rec.params);
  if (moved) {
    rec.lossyScale = rec.transform->LossyScale();
    rec.params.scale = glm::abs(rec.lossyScale);
    shapeChanged = shapeChanged || rec.params.scale != oldScale;
  }
  rec.transformVersion = version;
  return true;
}

// What the grid keeps of a standalone collider in the Bullet world: its broadphase bounds, and a
// sphere's pose and radius as Bullet holds them, so the exact test reads nothing else.
QueryGrid::Entry PhysicsWorld::Impl::GridEntry(const ColliderRecord& rec) {
  QueryGrid::Entry entry;
  const btVector3& origin = rec.object->getWorldTransform().getOrigin();
  for (int i = 0; i < 3; ++i) {
    entry.min[static_cast<std::size_t>(i)] = rec.boundsMin[i];
    entry.max[static_cast<std::size_t>(i)] = rec.boundsMax[i];
    entry.centre[static_cast<std::size_t>(i)] = origin[i];
  }
  entry.radius = rec.shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE
                     ? static_cast<const btSphereShape*>(rec.shape.get())->getRadius()
                     : -1.0f;
  entry.trigger = rec.trigger;
  entry.handle = rec.collider;
  entry.id = rec.collider->InstanceId();
  return entry;
}

void PhysicsWorld::Impl::GridInsert(ColliderRecord& rec) {
  rec.gridItem = grid.Insert(rec.layer, &rec, GridEntry(rec));
}

void PhysicsWorld::Impl::GridMoved(const ColliderRecord& rec) {
  if (rec.gridItem >= 0) grid.Moved(rec.layer, rec.gridItem, GridEntry(rec));
}

void PhysicsWorld::Impl::GridRemove(ColliderRecord& rec) {
  if (rec.gridItem < 0) return;
  grid.Remove(rec.layer, rec.gridItem);
  rec.gridItem = -1;
}

// The one input of a body's look nobody announces: its centre of mass, a plain field.
bool PhysicsWorld::Impl::CentresKept() const {
  for (const auto& owned : bodies) {
    const BodyRecord& br = *owned;
    if (br.body && br.inWorld && br.body->centerOfMass != br.com) return false;
  }
  return true;
}

// Each body on its own: see BodiesKept.
bool PhysicsWorld::Impl::BodyWatched(const BodyRecord& br) {
  if (br.children.empty() || br.compoundDirty) return false;
  for (const ColliderRecord* child : br.children) {
    if (!child->collider || !child->node || !child->hasShape) return false;
    const ColliderShape kind = child->params.kind;
    if (kind != ColliderShape::Box && kind != ColliderShape::Sphere && kind != ColliderShape::Capsule)
      return false;
  }
  return true;
}

// Bodies follow their transforms; with `stepping`, pending velocities, forces and moves apply too.
void PhysicsWorld::Impl::SyncBodies(float dt, bool stepping) {
  bodyTouched = false;
  bool watched = true;
  for (auto& owned : bodies) {
    BodyRecord& br = *owned;
    if (!br.body || !br.inWorld) continue;
    RigidBody& b = *br.body;
    // Mass and mode matter to the step only; queries skip them.
    if (stepping && (b.isKinematic != br.kinematic || b.mass != br.mass || b.useGravity != br.useGravity ||
                     b.neverSleep != br.neverSleep)) {
      ApplySettings(br);
    }
    const Transform& t = *br.transform;
    const std::uint64_t version = t.Version();
    const bool moved = version != br.transformVersion;
    if (moved || b.centerOfMass != br.com) {
      br.scaledCom = t.LossyScale() * b.centerOfMass;
    }
    if (b.centerOfMass != br.com) {
      br.com = b.centerOfMass;
      br.compoundDirty = true;
    }
    // Shapes first: a rebuilt compound re-seats the body on its transform, which a move target
    // below then overrides.
    SyncChildren(br);
    btRigidBody& rb = *br.rb;
    if (br.kinematic) {
      const bool hasTarget = stepping && (b._hasMoveTarget || b._hasRotateTarget) && KeepsFiniteTarget(br);
      if (hasTarget) {
        const Quaternion q = b._moveRotation;
        rb.setWorldTransform(MakeTransform(b._movePosition + q * br.scaledCom, q));
        world.updateSingleAabb(&rb);
      } else if (moved) {
        rb.setWorldTransform(BodyFrame(br));
        world.updateSingleAabb(&rb);
      }
      br.transformVersion = version;
    } else if (moved) {
      const btTransform frame = BodyFrame(br);
      rb.setWorldTransform(frame);
      rb.setInterpolationWorldTransform(frame);
      NoteFrame(br, frame);
      rb.activate(true);
      world.updateSingleAabb(&rb);
      br.transformVersion = version;
    }
    if (stepping) ApplyForces(br, dt);
    watched = watched && BodyWatched(br);
  }
  bodiesWatched = watched;
  if (!watched) return;
  for (auto& owned : bodies) {
    if (!owned->body || !owned->inWorld) continue;
    for (ColliderRecord* child : owned->children) child->node->carriesBody = true;
  }
}

void PhysicsWorld::Impl::SyncChildren(BodyRecord& br) {
  bool changed = false;
  btTransform frameInv;
  bool haveFrame = false;
  for (std::size_t i = 0; i < br.children.size(); ++i) {
    ColliderRecord& child = *br.children[i];
    if (!child.collider) continue;  // leaves at the next flush
    bool shapeChanged = false;
    if (!RefreshParams(child, shapeChanged)) continue;
    if (shapeChanged && BuildShape(child)) {
      // A new shape object (a capsule that changed size) means rebuilding the compound.
      br.compoundDirty = true;
      continue;
    }
    btTransform local;
    if (child.transform == br.transform) {
      // On the body's own object only the offsets count: no walk up the hierarchy.
      local = btTransform(btQuaternion::getIdentity(),
                          ToBt(child.lossyScale * child.collider->center - br.scaledCom));
    } else {
      if (!haveFrame) {
        frameInv = BodyFrame(br).inverse();
        haveFrame = true;
      }
      local = frameInv * StandalonePose(*child.collider, child.params);
    }
    const int index = static_cast<int>(i);
    if (shapeChanged || !SameTransform(local, br.compound->getChildTransform(index))) {
      br.compound->updateChildTransform(index, local, true);
      changed = true;
    }
  }
  if (br.compoundDirty) {
    RebuildCompound(br);
  } else if (changed) {
    UpdateMass(br);
    world.updateSingleAabb(br.rb.get());
  }
}

void PhysicsWorld::Impl::ApplyForces(BodyRecord& br, float dt) {
  RigidBody& b = *br.body;
  btRigidBody& rb = *br.rb;
  if (br.kinematic) {
    b._velocityDirty = false;
    b._angularVelocityDirty = false;
  } else {
    bool wake = b._wakeRequest;
    if (b._velocityDirty) {
      rb.setLinearVelocity(ToBt(b._velocity));
      wake = true;
    }
    if (b._angularVelocityDirty) {
      rb.setAngularVelocity(ToBt(b._angularVelocity));
      wake = true;
    }
    b._velocityDirty = false;
    b._angularVelocityDirty = false;
    const btVector3 dv = ToBt(b._velocityChange + b._acceleration * dt) + ToBt(b._impulse) * rb.getInvMass();
    const btVector3 dw = ToBt(b._angularVelocityChange + b._angularAcceleration * dt) +
                         rb.getInvInertiaTensorWorld() * ToBt(b._angularImpulse);
    if (!dv.isZero()) rb.setLinearVelocity(rb.getLinearVelocity() + dv);
    if (!dw.isZero()) rb.setAngularVelocity(rb.getAngularVelocity() + dw);
    if (b._force != Vector3(0.0f)) rb.applyCentralForce(ToBt(b._force));
    if (b._torque != Vector3(0.0f)) rb.applyTorque(ToBt(b._torque));
    if (wake) rb.activate(true);
  }
  b._wakeRequest = false;
  b._force = b._torque = b._impulse = b._angularImpulse = Vector3(0.0f);
  b._velocityChange = b._angularVelocityChange = b._acceleration = b._angularAcceleration = Vector3(0.0f);
  br.preVelocity = FromBt(rb.getLinearVelocity());
}

// Only the standalone colliders on the mask's layers: nothing on the other layers can be in a query's
// result, so those catch up at the next step or the next query that asks for their layer. Moves and
// size changes of most colliders arrive through their queues (SyncMoved); a layer's scan list holds
// only those that must still be looked at: meshes and terrains (their assets change unannounced)
// and colliders whose transform another world observes.
void PhysicsWorld::Impl::SyncStandalone(std::uint32_t mask) {
  if (layerIndexDirty) RebuildLayerIndex();
  SyncMoved();
  for (std::uint32_t bits = mask & scannedLayers; bits != 0; bits &= bits - 1) {
    const auto layer = static_cast<std::size_t>(std::countr_zero(bits));
    const std::vector<Watch>& list = standaloneByLayer[layer];
    for (const int index : scanByLayer[layer]) {
      const Watch& w = list[static_cast<std::size_t>(index)];
      if (w.simple && (w.observed || w.transform->Version() == w.version) &&
          !DimsChanged(*w.collider, w.kind, w.dims))
        continue;
      SyncStandalone(*w.rec);
    }
  }
}

// A flock's bird after its move: a sphere trigger without a body whose own position or rotation changed,
// its parent chain, scale, centre and radius as they were; or any sphere written back as it was. The
// steps of SyncStandalone's way for it, less what cannot have changed (its shape, its watch entry, its
// grid entry's other fields); false, having changed nothing, for every other case, which takes that way.
bool PhysicsWorld::Impl::MoveSphereTrigger(ColliderRecord& rec) {
  // What a write that put the pose back as it was reads first: the record's first cache lines only.
  if (!rec.collider || !rec.placed || rec.inCompound || !rec.posed || !rec.hasShape ||
      rec.params.kind != ColliderShape::Sphere)
    return false;
  const Collider& c = *rec.collider;
  if (static_cast<const SphereCollider&>(c).Radius() != rec.params.dims.x) return false;
  const Transform& t = *rec.transform;
  const std::uint64_t version = t.Version();
  if (version == rec.transformVersion) return true;  // untouched since the last look
  const Transform* parent = t.Parent();
  const Vector3 localScale = t.LocalScale();
  if (parent != rec.posedParent || (parent ? parent->Version() : 0) != rec.posedParentVersion ||
      !SameBits(localScale, rec.posedLocalScale) || !SameBits(c.center, rec.posedCentre))
    return false;
  const Vector3 localPosition = t.LocalPosition();
  const Quaternion localRotation = t.LocalRotation();
  if (SameBits(localPosition, rec.posedLocalPosition) && SameBits(localRotation, rec.posedLocalRotation)) {
    rec.transformVersion = version;  // written back as it was
    return true;
  }
  if (!rec.inWorld || !rec.trigger || rec.body || rec.gridItem < 0 || rec.watchIndex < 0 || layerIndexDirty)
    return false;
  // The world scale follows the parent chain and the local scale, both as they were: the shape stays.
  const Vector3 lossyScale = t.LossyScale();
  if (glm::abs(lossyScale) != rec.params.scale) return false;
  rec.lossyScale = lossyScale;
  rec.transformVersion = version;
  // Remember's own shortcut for a move of a collider the queues look after.
  Watch& w = standaloneByLayer[static_cast<std::size_t>(std::clamp(rec.layer, 0, 31))]
                              [static_cast<std::size_t>(rec.watchIndex)];
  if (w.simple && w.observed && rec.node != nullptr && w.kind == ColliderShape::Sphere &&
      w.dims == rec.params.dims) {
    w.version = version;
  } else {
    Remember(rec);
  }
  rec.posedLocalPosition = localPosition;
  rec.posedLocalRotation = localRotation;
  const Vector3 at = t.TransformPoint(c.center);
  const Quaternion rotation = t.Rotation();
  if (SameBits(at, rec.posedAt) && SameBits(rotation, rec.posedRotation)) return true;
  rec.posedAt = at;
  rec.posedRotation = rotation;
  btCollisionObject& object = *rec.object;
  object.setWorldTransform(MakeTransform(at, rotation));
  SphereTriggerBounds(rec);
  const btVector3& origin = object.getWorldTransform().getOrigin();
  grid.MovedBounds(rec.layer, rec.gridItem, {rec.boundsMin.x(), rec.boundsMin.y(), rec.boundsMin.z()},
                   {rec.boundsMax.x(), rec.boundsMax.y(), rec.boundsMax.z()},
                   {origin.x(), origin.y(), origin.z()});
  return true;
}

void PhysicsWorld::Impl::SyncStandalone(ColliderRecord& rec) {
  if (!rec.collider || !rec.placed || rec.inCompound) return;
  // A box, sphere or capsule written back as it was: same pose, scale and size, only a new version.
  const ColliderShape kind = rec.params.kind;
  const bool simple =
      kind == ColliderShape::Box || kind == ColliderShape::Sphere || kind == ColliderShape::Capsule;
  // Whether the pose's inputs are known to differ from those it was last computed from.
  bool inputsChanged = false;
  if (rec.posed && rec.hasShape && simple) {
    const std::uint64_t version = rec.transform->Version();
    if (version == rec.transformVersion) {
      if (!DimsChanged(*rec.collider, kind, rec.params.dims)) return;  // untouched since the last look
    } else if (!DimsChanged(*rec.collider, kind, rec.params.dims)) {
      if (PoseInputsKept(rec, rec.collider->center)) {
        rec.transformVersion = version;
        return;
      }
      inputsChanged = true;
    }
  }
  bool shapeChanged = false;
  if (!RefreshParams(rec, shapeChanged)) return;
  if (!layerIndexDirty && rec.watchIndex >= 0) Remember(rec);
  if (shapeChanged && BuildShape(rec)) {
    // A new shape object: take the old one out of Bullet's caches by re-adding the object.
    RemoveStandaloneFromWorld(rec);
    AddStandaloneToWorld(rec);
    return;
  }
  if (!rec.inWorld) return;
  if (!PoseStandalone(rec, inputsChanged) && !shapeChanged) return;
  MoveBounds(rec);
  GridMoved(rec);
}

// The bounds Bullet's updateSingleAabb gives a static object (all standalone objects are). A trigger
// without a body never meets anything in Bullet's own pair search (the trigger pass tests shapes), so
// its leaf waits for the tree's next reader that can find it (UpdateStaleLeaves); the tree update was
// most of a flock's query. Everything else moves its leaf at once, as the step and rays expect.
void PhysicsWorld::Impl::MoveBounds(ColliderRecord& rec) {
  btCollisionObject& object = *rec.object;
  if (!rec.trigger || rec.body) {
    world.updateSingleAabb(&object);
    const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    rec.boundsMin = proxy->m_aabbMin;
    rec.boundsMax = proxy->m_aabbMax;
    return;
  }
  const btCollisionShape& shape = *object.getCollisionShape();
  if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    SphereTriggerBounds(rec);
    return;
  }
  shape.getAabb(object.getWorldTransform(), rec.boundsMin, rec.boundsMax);
  LagLeaf(rec);
}

// btSphereShape::getAabb's sums without its virtual calls: the origin less and plus the margin, which a
// sphere's is its radius (a flock's birds move every frame), then the threshold updateSingleAabb adds.
void PhysicsWorld::Impl::SphereTriggerBounds(ColliderRecord& rec) {
  const btCollisionObject& object = *rec.object;
  const btScalar r = static_cast<const btSphereShape&>(*object.getCollisionShape()).getRadius();
  const btVector3 extent(r, r, r);
  rec.boundsMin = object.getWorldTransform().getOrigin() - extent;
  rec.boundsMax = object.getWorldTransform().getOrigin() + extent;
  LagLeaf(rec);
}

// The shape's bounds in `rec` grown as updateSingleAabb grows them; the leaf in Bullet's tree waits.
void PhysicsWorld::Impl::LagLeaf(ColliderRecord& rec) {
  const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  rec.boundsMin -= threshold;
  rec.boundsMax += threshold;
  rec.leafStale = true;
  staleLeafLayers |= LayerBit(rec.layer);
}

// Gives Bullet's tree the bounds of the lagging triggers on the mask's layers, as updateSingleAabb
// would have given them when they moved.
void PhysicsWorld::Impl::UpdateStaleLeaves(std::uint32_t mask) {
  const std::uint32_t layers = mask & staleLeafLayers;
  if (layers == 0) return;
  if (layerIndexDirty) RebuildLayerIndex();
  staleLeafLayers &= ~layers;
  for (std::uint32_t bits = layers; bits != 0; bits &= bits - 1) {
    const auto layer = static_cast<std::size_t>(std::countr_zero(bits));
    for (const Watch& w : standaloneByLayer[layer]) {
      ColliderRecord& rec = *w.rec;
      if (!rec.leafStale) continue;
      rec.leafStale = false;
      if (rec.inWorld)
        rec.home->getBroadphase()->setAabb(rec.object->getBroadphaseHandle(), rec.boundsMin, rec.boundsMax,
                                           &dispatcher);
    }
  }
}

void PhysicsWorld::Impl::Remember(const ColliderRecord& rec) {
  const auto layer = static_cast<std::size_t>(std::clamp(rec.layer, 0, 31));
  const auto index = static_cast<std::size_t>(rec.watchIndex);
  Watch& w = standaloneByLayer[layer][index];
  w.version = rec.transformVersion;
  // A move of a collider the queues look after, its shape as it was: nothing else to note.
  if (w.simple && w.observed && rec.hasShape && rec.node != nullptr && w.kind == rec.params.kind &&
      w.dims == rec.params.dims)
    return;
  w.kind = rec.params.kind;
  w.dims = rec.params.dims;
  w.simple = rec.hasShape && w.kind != ColliderShape::Mesh && w.kind != ColliderShape::Terrain;
  w.observed = rec.node != nullptr && rec.transformVersion == rec.transform->Version();
  // One that leaves the queues' care stays on the scan list until the index is rebuilt (reserved there).
  if (w.simple && w.observed) return;
  if (!w.scanned) {
    w.scanned = true;
    scanByLayer[layer].push_back(rec.watchIndex);
  }
  scannedLayers |= LayerBit(rec.layer);
}

void PhysicsWorld::Impl::RebuildLayerIndex() {
  for (auto& list : standaloneByLayer) list.clear();
  for (auto& list : scanByLayer) list.clear();
  scannedLayers = 0;
  for (auto& owned : colliders) {
    ColliderRecord* rec = owned.get();
    rec->watchIndex = -1;
    if (!rec->collider || !rec->placed || rec->inCompound) continue;
    const auto layer = static_cast<std::size_t>(std::clamp(rec->layer, 0, 31));
    std::vector<Watch>& list = standaloneByLayer[layer];
    rec->watchIndex = static_cast<int>(list.size());
    Watch& w = list.emplace_back();
    w.transform = rec->transform;
    w.collider = rec->collider;
    w.rec = rec;
  }
  for (std::size_t layer = 0; layer < standaloneByLayer.size(); ++layer)
    scanByLayer[layer].reserve(standaloneByLayer[layer].size());
  for (auto& owned : colliders) {
    if (owned->watchIndex >= 0) Remember(*owned);
  }
  layerIndexDirty = false;
}

void PhysicsWorld::Impl::WriteBack(float dt) {
  for (auto& owned : bodies) {
    BodyRecord& br = *owned;
    if (!br.body || !br.inWorld) continue;
    RigidBody& b = *br.body;
    btRigidBody& rb = *br.rb;
    Transform& t = *br.transform;
    if (!br.kinematic) {
      if (rb.isActive()) {
        const float linear = 1.0f / (1.0f + std::max(b.drag, 0.0f) * dt);
        const float angular = 1.0f / (1.0f + std::max(b.angularDrag, 0.0f) * dt);
        rb.setLinearVelocity(rb.getLinearVelocity() * linear);
        rb.setAngularVelocity(rb.getAngularVelocity() * angular);
        if (Finite(rb.getWorldTransform()) && Finite(rb.getLinearVelocity()) &&
            Finite(rb.getAngularVelocity())) {
          NoteFrame(br, rb.getWorldTransform());
        } else {
          RestoreFinite(br);
        }
        const btTransform& frame = rb.getWorldTransform();
        const Quaternion q = FromBt(frame.getRotation());
        t.SetPositionAndRotation(FromBt(frame.getOrigin()) - q * br.scaledCom, q);
      }
      b._sleeping = rb.getActivationState() == ISLAND_SLEEPING;
    } else if (b._hasMoveTarget || b._hasRotateTarget) {
      t.SetPositionAndRotation(b._movePosition, b._moveRotation);
      b._hasMoveTarget = false;
      b._hasRotateTarget = false;
    }
    b._velocity = FromBt(rb.getLinearVelocity());
    b._angularVelocity = FromBt(rb.getAngularVelocity());
    br.transformVersion = t.Version();
    for (ColliderRecord* child : br.children) {
      if (child->collider) child->transformVersion = child->transform->Version();
    }
  }
}

void PhysicsWorld::Impl::NoteFrame(BodyRecord& br, const btTransform& frame) {
  if (Finite(frame)) br.lastFinite = frame;
}

// A step gone non-finite (a huge mass or force, a NaN velocity) would carry NaN into the transform and on
// to everything that reads it; the body goes back to its last finite frame at rest instead, told once.
void PhysicsWorld::Impl::RestoreFinite(BodyRecord& br) {
  btRigidBody& rb = *br.rb;
  rb.setWorldTransform(br.lastFinite);
  rb.setInterpolationWorldTransform(br.lastFinite);
  rb.setLinearVelocity(btVector3(0, 0, 0));
  rb.setAngularVelocity(btVector3(0, 0, 0));
  rb.setInterpolationLinearVelocity(btVector3(0, 0, 0));
  rb.setInterpolationAngularVelocity(btVector3(0, 0, 0));
  rb.clearForces();
  world.updateSingleAabb(&rb);
  if (br.warnedNonFinite) return;
  br.warnedNonFinite = true;
  Log::Warning("RigidBody on " + br.body->Owner().Path() +
               " left finite values (position, rotation or velocity); put back where it last was finite");
}

// A kinematic move to a non-finite pose is dropped (told once): the body stays where it is.
bool PhysicsWorld::Impl::KeepsFiniteTarget(BodyRecord& br) {
  RigidBody& b = *br.body;
  const Quaternion& q = b._moveRotation;
  const bool finite = std::isfinite(b._movePosition.x) && std::isfinite(b._movePosition.y) &&
                      std::isfinite(b._movePosition.z) && std::isfinite(q.w) && std::isfinite(q.x) &&
                      std::isfinite(q.y) && std::isfinite(q.z);
  if (finite) return true;
  b._hasMoveTarget = false;
  b._hasRotateTarget = false;
  if (!br.warnedNonFinite) {
    br.warnedNonFinite = true;
    Log::Warning("RigidBody on " + br.body->Owner().Path() +
                 " was moved to a non-finite pose; the move is ignored");
  }
  return false;
}

void PhysicsWorld::Impl::Step(float dt) {
  if (!(dt > 0.0f)) return;
  Flush(true);
  SyncBodies(dt, true);
  // What moved or changed size arrives through the queues; the scan lists hold the rest (meshes,
  // terrains, transforms another world observes), as for a query of every layer.
  SyncStandalone(~0u);
  world.stepSimulation(dt, 0, dt);
  ++steps;
  // The write-back leaves every body in step with its transform, as a look would.
  const bool touched = bodyTouched;
  WriteBack(dt);
  bodyTouched = touched;
  ForgetMoved();
  // Triggers riding on bodies that just moved: the step moved nothing else that has a collider of its
  // own (a body's solid children are in its compound).
  if (stepListsDirty) RebuildStepLists();
  for (ColliderRecord* rec : bodyRecords) SyncStandalone(*rec);
  CollectContacts();
  CollectTriggers();
  Diff();
  Deliver();
}
}  // namespace engine
