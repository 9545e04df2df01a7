// PhysicsWorld on Bullet: records for bodies and colliders, the step, the contact diff and queries.
#include "engine/physics/physics_world.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/lifecycle.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/height_field.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/query_grid.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/terrain_collider.h"

namespace engine {
namespace {

// Mirrors enabled colliders and rigid bodies into a Bullet world and reports contacts back to
// their components. Solid colliders with a body become children of its compound shape; the others,
// triggers included, become standalone objects. A step flushes structural changes, pushes
// transforms and forces in, runs Bullet, writes poses back, then compares the touching pairs with
// the open ones to send begin and end events. Queries run the flush and the sync first, so they
// see current transforms. Components hold raw handles to the records, so removal only detaches a
// record and the next flush frees it.
PhysicsWorld* g_current = nullptr;
std::atomic<std::uint64_t> g_bulletAllocations{0};

void* CountingAlloc(std::size_t size) {
  // Relaxed order is enough, because the count stands alone and guards no other memory. Frees are
  // not counted, so the number only grows.
  g_bulletAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size);
}
void CountingFree(void* p) { std::free(p); }

void InstallAllocationCounter() {
  // The static makes the lambda run once per process, however many worlds are created.
  static const bool installed = [] {
    btAlignedAllocSetCustom(&CountingAlloc, &CountingFree);
    return true;
  }();
  (void)installed;
}

// The user index tells what an object's user pointer leads to: 1 a ColliderRecord, 2 a BodyRecord.
// Classify, RecordFor and the ray callback cast by it, so index and pointer must be set together.
constexpr int KIND_STANDALONE = 1;
constexpr int KIND_BODY = 2;
// Lower bound for half extents, radii and masses, so that a size of zero still gives Bullet a
// proper shape.
constexpr float MIN_SIZE = 1e-4f;
constexpr float SLEEP_LINEAR = 0.2f;
constexpr float SLEEP_ANGULAR = 0.2f;

btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
// Mind the order: this constructor takes w first, while Bullet's takes it last.
Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
btTransform MakeTransform(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

bool SameTransform(const btTransform& a, const btTransform& b) {
  const float eps = 1e-6f;
  if ((a.getOrigin() - b.getOrigin()).length2() > eps * eps) return false;
  const btQuaternion qa = a.getRotation();
  const btQuaternion qb = b.getRotation();
  // A quaternion and its negative are the same rotation, so a dot product near -1 counts as equal
  // as well as one near 1.
  return std::fabs(std::fabs(qa.dot(qb)) - 1.0f) < 1e-6f;
}

// The clamp keeps the shift within 32 bits: layer 40 gives the bit of layer 31, and -1 that of
// layer 0.
std::uint32_t LayerBit(int layer) { return 1u << static_cast<unsigned>(std::clamp(layer, 0, 31)); }
bool LayersCollide(int a, int b) { return (Physics::LayerCollisionMask(a) & LayerBit(b)) != 0; }

// The lower id goes into the upper half, so the order of the arguments does not matter: ids 7 and
// 3 give (3 << 32) | 7 either way. Keys are distinct as long as ids fit in 32 bits.
std::uint64_t PairKey(const Collider* a, const Collider* b) {
  const std::uint64_t lo = std::min(a->InstanceId(), b->InstanceId());
  const std::uint64_t hi = std::max(a->InstanceId(), b->InstanceId());
  return (lo << 32) | hi;
}

// The inputs a collider's shape is built from; a change means resizing or rebuilding it.
struct ShapeParams {
  ColliderShape kind = ColliderShape::Box;
  Vector3 dims{0.0f};   // box size; sphere (radius); capsule (radius, height, direction)
  Vector3 scale{1.0f};  // absolute world scale of the collider's object
  const Object* asset = nullptr;
  std::uint64_t assetVersion = 0;
  std::size_t assetCount = 0;
  Vector3 fieldSize{0.0f};
  bool operator==(const ShapeParams&) const = default;
};

// Reads everything but the scale, which costs a walk up the hierarchy and only changes with the transform.
void ReadParams(const Collider& c, ShapeParams& out) {
  // Asset fields are reset first, so a record never keeps those of an earlier kind. The scale in
  // `out` is left untouched; Place and RefreshParams fill it in.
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
      out.dims = Vector3(static_cast<const SphereCollider&>(c).Radius(), 0.0f, 0.0f);
      break;
    case ColliderShape::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(c);
      // The direction travels as a float in z and is clamped, so 5 counts as the z axis.
      out.dims = Vector3(cap.Radius(), cap.Height(), static_cast<float>(std::clamp(cap.Direction(), 0, 2)));
      break;
    }
    case ColliderShape::Mesh: {
      const Mesh* mesh = static_cast<const MeshCollider&>(c).mesh.Get();
      out.dims = Vector3(0.0f);
      out.asset = mesh;
      if (mesh) {
        out.assetVersion = mesh->version;
        // Folds both counts into one number, so a mesh that grew is noticed even if its version
        // stayed: 4 vertices and 6 indices give 4000018.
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
        out.fieldSize = field->size;
      }
      break;
    }
  }
}

// Fills the result when the two shapes touch or overlap.
struct OverlapResult : btManifoldResult {
  bool hit = false;
  OverlapResult(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b)
      : btManifoldResult(a, b) {
    // With no extra distance allowed, Bullet reports shapes that touch, not ones that are merely
    // close.
    m_closestPointDistanceThreshold = 0.0f;
  }
  // Replaces the base version, which would store the point in a manifold; here only the fact of a
  // contact is wanted. The depth is a signed distance, so 0 means just touching and counts as a
  // hit.
  void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
    if (depth <= 0.0f) hit = true;
  }
};

// Gathers the broadphase proxies of the leaves a tree walk reaches. `out` must be set before the
// walk, as Process writes straight through it.
struct LeafCollector : btDbvt::ICollide {
  using btDbvt::ICollide::Process;
  std::vector<btBroadphaseProxy*>* out = nullptr;
  void Process(const btDbvtNode* leaf) override {
    out->push_back(static_cast<btBroadphaseProxy*>(leaf->data));
  }
};

}  // namespace

struct PhysicsWorld::Impl {
  struct BodyRecord;
  struct ColliderRecord;

  // Hears the writes to one collider-carrying transform (and to its ancestors) and queues its
  // colliders for the next query, once until that query has run.
  struct TransformNode final : Transform::Observer {
    Impl* impl = nullptr;
    Transform* transform = nullptr;  // null once its last collider left
    std::vector<ColliderRecord*> records;
    bool queued = false;
    void TransformChanged(Transform&) override {
      // Keeps a node in movedNodes at most once. Observe reserves that list for one entry per
      // node, so a transform write never allocates here.
      if (queued) return;
      queued = true;
      impl->movedNodes.push_back(this);
    }
  };

  struct ColliderRecord {
    // What the step and a re-pose read first, together.
    Collider* collider = nullptr;          // null once the component left the world
    const Transform* transform = nullptr;  // the collider's object's, cached: read every step
    // The transform version this record was last read at; a different version on the transform
    // means it moved since.
    std::uint64_t transformVersion = ~std::uint64_t{0};
    bool placed = false;
    bool inCompound = false;
    bool trigger = false;
    bool inWorld = false;  // standalone object added to the Bullet world
    bool hasShape = false;
    ShapeParams params;
    const Transform* parent = nullptr;  // its parent when placed, to notice re-parenting
    int layer = 0;
    int watchIndex = -1;            // its entry in the layer index, while that is current
    int gridItem = -1;              // its entry in its layer's grid, while in the Bullet world
    bool resizeQueued = false;      // on `resized` until the next query or step
    TransformNode* node = nullptr;  // null when another observer holds the transform: scanned instead
    BodyRecord* body = nullptr;     // the body it is part of (solid) or rides on (trigger)
    bool warned = false;
    Vector3 lossyScale{1.0f};                 // signed, as last read
    // The standalone object's pose as last given to Bullet, before it became a btTransform.
    bool posed = false;
    Vector3 posedAt{0.0f};
    Quaternion posedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::unique_ptr<btCollisionShape> shape;  // what the world uses (scaled wrapper for meshes)
    std::unique_ptr<btCollisionObject> object;
    // Mesh and terrain data owned here, so asset edits never pull memory from under Bullet.
    std::vector<float> vertexData;
    std::vector<int> indexData;
    std::vector<float> heightData;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::unique_ptr<btBvhTriangleMeshShape> meshShape;
    // What meshShape was built from. While these three match, BuildMesh only changes the scale and
    // keeps the triangle tree.
    const Mesh* meshBuiltAsset = nullptr;
    std::uint64_t meshBuiltVersion = 0;
    std::size_t meshBuiltCount = 0;
  };

  // A standalone collider as a query's scan sees it: what its record was last synced from, so an
  // unchanged collider is passed over without reading the record.
  struct Watch {
    const Transform* transform = nullptr;
    const Collider* collider = nullptr;
    ColliderRecord* rec = nullptr;
    std::uint64_t version = 0;
    Vector3 dims{0.0f};
    ColliderShape kind = ColliderShape::Box;
    bool simple = false;    // a box, sphere or capsule with a shape; the others always take the long way
    bool observed = false;  // moves arrive through its transform node, sizes through its setters
    bool scanned = false;   // on its layer's scan list
  };

  struct BodyRecord {
    RigidBody* body = nullptr;       // null once the component left the world
    Transform* transform = nullptr;  // the body's object's, cached
    bool created = false;
    bool inWorld = false;
    // Set when the children or the centre of mass change. Until RebuildCompound runs, positions in
    // `children` and child indices in the compound may disagree.
    bool compoundDirty = true;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rb;
    std::vector<ColliderRecord*> children;  // solid colliders, in compound child order
    std::uint64_t transformVersion = ~std::uint64_t{0};
    // The centre of mass times the object's world scale, still unrotated. WriteBack turns it by
    // the body's rotation and subtracts it to get from Bullet's origin back to the transform's
    // position.
    Vector3 scaledCom{0.0f};
    int group = 0;
    int mask = 0;
    // Settings as last applied.
    float mass = 1.0f;
    bool kinematic = false;
    bool useGravity = true;
    bool neverSleep = false;
    Vector3 com{0.0f};
    // Taken before the step, because afterwards the solver has already changed the velocity that
    // an impact should report.
    Vector3 preVelocity{0.0f};
  };

  // One contact point, stored from the view of the collider with the lower id. DeliverSide flips
  // it for the other side.
  struct PointEntry {
    std::uint64_t key;
    Collider* first;
    Collider* second;
    Vector3 pointOnFirst;
    Vector3 pointOnSecond;
    Vector3 normalToFirst;
    float separation;
    float impulse;
  };

  struct PairEntry {
    std::uint64_t key = 0;
    bool trigger = false;
    Collider* first = nullptr;  // lower instance id
    Collider* second = nullptr;
    // A half-open range in `points`, good only for the step that filled it. Pairs kept in `open`
    // carry old ranges, which end events never read.
    int pointBegin = 0;
    int pointEnd = 0;
    Vector3 impulseOnFirst{0.0f};
    Vector3 relativeVelocityOnFirst{0.0f};  // second's velocity minus first's, before the step
  };

  struct PendingEvent {
    PairEntry pair;
    bool begin = false;
  };

  struct PairFilter : btOverlapFilterCallback {
    Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      // Each side's layer bits must be in the other's mask. A body's bits are the union of its
      // children's, so contacts and trigger overlaps are checked again by the two colliders' own
      // layers.
      if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
          !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) {
        return false;
      }
      return impl->WantsPair(static_cast<const btCollisionObject*>(p0->m_clientObject),
                             static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
  };

  // Triggers never reach the narrow phase: their overlaps are tested on the shapes after the step.
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                           const btDispatcherInfo& info) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // Only triggers lack contact response here; AddStandaloneToWorld sets the flag on them.
    if (!a->hasContactResponse() || !b->hasContactResponse()) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
  }

  explicit Impl(PhysicsWorld& owner)
      : self(owner), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
    world.setGravity(ToBt(Physics::DEFAULT_GRAVITY));
    // Bullet now refreshes the bounds of active objects only. Whatever moves a static collider or
    // a sleeping body has to call updateSingleAabb itself, or searches look in the old place.
    world.setForceUpdateAllAabbs(false);
    filter.impl = this;
    // Asked whenever the broadphase meets a new pair, so `filter.impl` must be set before anything
    // is added.
    world.getPairCache()->setOverlapFilterCallback(&filter);
    dispatcher.setNearCallback(&NearCallback);
    probeA.forceActivationState(DISABLE_DEACTIVATION);
    probeB.forceActivationState(DISABLE_DEACTIVATION);
    layerRevision = Physics::LayerMatrixRevision();
    colliders.reserve(256);
    bodies.reserve(128);
    points.reserve(256);
    current.reserve(128);
    open.reserve(128);
    events.reserve(128);
    recipients.reserve(32);
    candidates.reserve(128);
    scratch.contacts.reserve(16);
  }

  ~Impl() {
    // The transforms may live on, so they must forget these nodes before the nodes are destroyed.
    for (auto& node : nodes) {
      if (node->transform) node->transform->SetObserver(nullptr);
    }
    for (auto& rec : colliders) {
      if (rec->collider) {
        // The component may outlive the world. With both pointers cleared, its OnDisable and size
        // setters no longer call in here.
        rec->collider->_world = nullptr;
        rec->collider->_handle = nullptr;
      }
      // Taken out of the Bullet world by hand while that world still exists, since its lists hold
      // plain pointers to these objects.
      if (rec->inWorld) world.removeCollisionObject(rec->object.get());
      rec->inWorld = false;
    }
    for (auto& br : bodies) {
      if (br->body) {
        br->body->_world = nullptr;
        br->body->_handle = nullptr;
      }
      if (br->inWorld) world.removeRigidBody(br->rb.get());
      br->inWorld = false;
    }
    colliders.clear();
    bodies.clear();
  }

  // ---- classification -------------------------------------------------------------------------

  enum class Role { StaticSolid, Trigger, Dynamic, Kinematic };

  struct Side {
    Role role;
    const BodyRecord* body;
  };

  static Side Classify(const btCollisionObject* o) {
    if (o->getUserIndex() == KIND_BODY) {
      const auto* br = static_cast<const BodyRecord*>(o->getUserPointer());
      return {br->kinematic ? Role::Kinematic : Role::Dynamic, br};
    }
    const auto* rec = static_cast<const ColliderRecord*>(o->getUserPointer());
    // A standalone record that has a body is a trigger riding on it. Solid colliders with a body
    // go into the compound, so StaticSolid comes with a null body.
    return {rec->trigger ? Role::Trigger : Role::StaticSolid, rec->body};
  }

  bool WantsPair(const btCollisionObject* a, const btCollisionObject* b) const {
    if (a->getUserIndex() == 0 || b->getUserIndex() == 0) return false;
    const Side sa = Classify(a);
    const Side sb = Classify(b);
    if (sa.body && sa.body == sb.body) return false;  // the parts of one body never meet
    // Two static triggers never pair; at least one side must be on a body, whichever mode that
    // body is in.
    if (sa.role == Role::Trigger || sb.role == Role::Trigger) return sa.body || sb.body;
    // At least one side must be movable by the solver. Kinematic against static or against
    // kinematic gives no contacts, and so no collision events.
    return sa.role == Role::Dynamic || sb.role == Role::Dynamic;
  }

  // ---- registration ---------------------------------------------------------------------------

  void AddCollider(Collider& c) {
    // A handle means the collider already has a record, so a second add is ignored.
    if (c._handle) return;
    auto rec = std::make_unique<ColliderRecord>();
    rec->collider = &c;
    rec->transform = &c.GetTransform();
    c._world = &self;
    c._handle = rec.get();
    Observe(*rec, c.GetTransform());
    // Records are owned through pointers so their addresses survive growth of the vector: the
    // component's handle, the queues, the children lists and Bullet's user pointers all refer to
    // them.
    colliders.push_back(std::move(rec));
    // Each of these lists holds an entry at most once, so with this capacity size setters, queries
    // and steps can push without allocating.
    resized.reserve(colliders.size());
    riders.reserve(colliders.size());
    candidates.reserve(colliders.size() + bodies.size());
    // Only notes the change. The shape and the Bullet object are made by the next flush, at a step
    // or a query.
    structureDirty = true;
  }

  // Joins the record to its transform's node, making one if the transform has no observer yet.
  void Observe(ColliderRecord& rec, Transform& t) {
    TransformNode* node = dynamic_cast<TransformNode*>(t.GetObserver());
    if (node && node->impl != this) return;  // another world's: this one scans the collider
    if (!t.GetObserver()) {
      node = nodes.emplace_back(std::make_unique<TransformNode>()).get();
      node->impl = this;
      node->transform = &t;
      t.SetObserver(node);
      movedNodes.reserve(nodes.size());
    }
    // Some other kind of observer holds the transform. The record keeps a null node, and Remember
    // then puts it on the scan list instead.
    if (!node) return;
    node->records.push_back(&rec);
    rec.node = node;
  }

  void Unobserve(ColliderRecord& rec) {
    TransformNode* node = rec.node;
    if (!node) return;
    rec.node = nullptr;
    std::erase(node->records, &rec);
    if (!node->records.empty()) return;
    node->transform->SetObserver(nullptr);
    // Only marked dead, not freed: movedNodes may still point at the node. A collider that joins
    // the same transform later gets a new node.
    node->transform = nullptr;
    deadNodes = true;
  }

  // Brings the moved colliders up to date; a node's queue entry is its only reference besides `nodes`.
  void SyncMoved() {
    for (TransformNode* node : movedNodes) {
      node->queued = false;
      // A dead node has no records, so its entry does nothing. Records inside a compound are
      // passed over in SyncStandalone, because SyncBodies looks after them.
      for (ColliderRecord* rec : node->records) SyncStandalone(*rec);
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
  void ForgetMoved() {
    for (TransformNode* node : movedNodes) node->queued = false;
    movedNodes.clear();
    for (ColliderRecord* rec : resized) rec->resizeQueued = false;
    resized.clear();
    PurgeDeadNodes();
  }

  // Queued once until the next look; a compound's part is re-read with its body anyway.
  void ColliderResized(Collider& c) {
    auto* rec = static_cast<ColliderRecord*>(c._handle);
    if (!rec || rec->resizeQueued) return;
    rec->resizeQueued = true;
    resized.push_back(rec);
  }

  // Only with the queue empty: a queued node must stay alive until its entry is read.
  void PurgeDeadNodes() {
    if (!deadNodes) return;
    deadNodes = false;
    std::erase_if(nodes, [](const std::unique_ptr<TransformNode>& n) { return !n->transform; });
  }

  void RemoveCollider(Collider& c) {
    auto* rec = static_cast<ColliderRecord*>(c._handle);
    c._world = nullptr;
    c._handle = nullptr;
    if (rec) {
      Unobserve(*rec);
      // Detached only: Bullet, a compound or a children list may still point at the record and its
      // shape. Flush unplaces it and frees it afterwards.
      rec->collider = nullptr;
      // The record may go at the next flush: the queue must not keep it.
      if (rec->resizeQueued) std::erase(resized, rec);
      rec->resizeQueued = false;
    }
    structureDirty = true;
    layerIndexDirty = true;  // the index must not hand out the component any more
  }

  void AddBody(RigidBody& b) {
    // As with colliders, a second add of the same body is ignored.
    if (b._handle) return;
    auto br = std::make_unique<BodyRecord>();
    br->body = &b;
    br->transform = &b.GetTransform();
    b._world = &self;
    b._handle = br.get();
    bodies.push_back(std::move(br));
    structureDirty = true;
  }

  void RemoveBody(RigidBody& b) {
    auto* br = static_cast<BodyRecord*>(b._handle);
    // With `_world` null, AttachedRigidBody passes this body over. The next flush therefore gives
    // its colliders to a body further up, or makes them static.
    b._world = nullptr;
    b._handle = nullptr;
    if (br) br->body = nullptr;
    structureDirty = true;
  }

  // ---- shapes and poses -----------------------------------------------------------------------

  static btTransform StandalonePose(const Collider& c, const ShapeParams& params) {
    const Transform& t = c.GetTransform();
    Vector3 local = c.center;
    if (params.kind == ColliderShape::Terrain) local += params.fieldSize * 0.5f;  // Bullet centres the field
    // Only position and rotation go into the pose. The object's scale is part of the shape,
    // through ShapeParams::scale.
    return MakeTransform(t.TransformPoint(local), t.Rotation());
  }

  // Gives Bullet the standalone object's pose; false when it is bit for bit the one given last, so a
  // write that left the pose as it was (code that sets a position every frame) costs Bullet and the
  // grid nothing: the same pose and shape give the same bounds.
  static bool PoseStandalone(ColliderRecord& rec) {
    const Collider& c = *rec.collider;
    const Transform& t = c.GetTransform();
    Vector3 local = c.center;
    if (rec.params.kind == ColliderShape::Terrain) local += rec.params.fieldSize * 0.5f;
    const Vector3 at = t.TransformPoint(local);
    const Quaternion rotation = t.Rotation();
    if (rec.posed && std::memcmp(&at, &rec.posedAt, sizeof at) == 0 &&
        std::memcmp(&rotation, &rec.posedRotation, sizeof rotation) == 0)
      return false;
    // Remembers the pose as computed, before its conversion. AddStandaloneToWorld resets `posed`
    // to force the next write.
    rec.posed = true;
    rec.posedAt = at;
    rec.posedRotation = rotation;
    rec.object->setWorldTransform(MakeTransform(at, rotation));
    return true;
  }

  static btTransform BodyFrame(const BodyRecord& br) {
    const Transform& t = *br.transform;
    // Bullet puts a body's origin at its centre of mass, so the offset goes through the whole
    // transform, scale included.
    return MakeTransform(t.TransformPoint(br.com), t.Rotation());
  }

  // Builds or resizes the record's shape for its current params; true when the shape object changed.
  bool BuildShape(ColliderRecord& rec) {
    const ShapeParams& p = rec.params;
    const Vector3 s = p.scale;
    switch (p.kind) {
      case ColliderShape::Box: {
        // Takes the absolute size and a minimum: size (2, 0, -4) at scale 1 gives half extents (1,
        // 0.0001, 2).
        const Vector3 half = glm::max(glm::abs(p.dims) * s * 0.5f, Vector3(MIN_SIZE));
        if (rec.shape && rec.shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
          auto* box = static_cast<btBoxShape*>(rec.shape.get());
          // Bullet keeps a box's dimensions without the margin, so it is subtracted below. A
          // smallest half extent of 0.1 gives a margin of 0.01 and stored dimensions 0.01 smaller
          // on each axis. The margin is set first because setMargin itself adjusts the dimensions,
          // which the next call then overwrites.
          const float margin = std::min(CONVEX_DISTANCE_MARGIN, 0.1f * std::min({half.x, half.y, half.z}));
          box->setMargin(margin);
          box->setImplicitShapeDimensions(ToBt(half) - btVector3(margin, margin, margin));
          // False tells the caller that the shape object is the same one, so pointers to it stay
          // good and only bounds and mass need refreshing.
          return false;
        }
        rec.shape = std::make_unique<btBoxShape>(ToBt(half));
        return true;
      }
      case ColliderShape::Sphere: {
        // A sphere cannot be stretched, so the largest axis decides: radius 0.5 at scale (1, 3, 2)
        // becomes 1.5.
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
        // The radius follows the larger scale of the two axes across the capsule; the scale along
        // it affects only the length.
        const float across =
            axis == 0 ? std::max(s.y, s.z) : (axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
        const float r = std::max(std::fabs(p.dims.x) * across, MIN_SIZE);
        // Bullet wants the length of the cylinder part alone. Radius 0.5 and height 2 at scale 1
        // leave 1; a height below the diameter leaves 0, which is a plain sphere.
        const float length = std::max(std::fabs(p.dims.y) * s[axis] - 2.0f * r, 0.0f);
        if (axis == 0) {
          rec.shape = std::make_unique<btCapsuleShapeX>(r, length);
        } else if (axis == 2) {
          rec.shape = std::make_unique<btCapsuleShapeZ>(r, length);
        } else {
          rec.shape = std::make_unique<btCapsuleShape>(r, length);
        }
        // A capsule is always built anew, so any change of its size makes the caller rebuild the
        // compound or add the object again.
        return true;
      }
      case ColliderShape::Mesh:
        return BuildMesh(rec);
      case ColliderShape::Terrain:
        return BuildTerrain(rec);
    }
    return false;
  }

  bool BuildMesh(ColliderRecord& rec) {
    const auto& mc = static_cast<const MeshCollider&>(*rec.collider);
    const Mesh* mesh = mc.mesh.Get();
    const btVector3 scale = ToBt(rec.params.scale);
    if (rec.meshShape && rec.shape && rec.meshBuiltAsset == mesh &&
        rec.meshBuiltVersion == rec.params.assetVersion && rec.meshBuiltCount == rec.params.assetCount) {
      // The triangle tree is built in the mesh's own space, so a new scale needs only the wrapper
      // around it.
      rec.shape->setLocalScaling(scale);
      return false;
    }
    // Taken down from the outside in: the wrapper points at the mesh shape, that at the interface,
    // and the interface at the arrays refilled below.
    rec.shape.reset();
    rec.meshShape.reset();
    rec.meshInterface.reset();
    if (!mesh || mesh->indices.size() < 3 || mesh->vertices.empty()) {
      WarnOnce(rec, "has no mesh with triangles; it collides with nothing");
      // True with no shape left: the caller takes the object out, and AddStandaloneToWorld
      // declines to put it back until a shape exists.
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
    // Whole triangles only: 8 indices make 2 triangles, and the last two indices are dropped.
    const std::size_t triangles = mesh->indices.size() / 3;
    rec.indexData.reserve(triangles * 3);
    for (std::size_t i = 0; i < triangles * 3; ++i) {
      const std::uint32_t index = mesh->indices[i];
      // An index past the last vertex becomes 0, so that Bullet never reads beyond the vertex
      // array.
      rec.indexData.push_back(index < mesh->vertices.size() ? static_cast<int>(index) : 0);
    }
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(triangles);
    // Bullet keeps these pointers and does not copy the data, so neither array may be resized
    // while meshShape exists.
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
    rec.meshBuiltAsset = mesh;
    rec.meshBuiltVersion = rec.params.assetVersion;
    rec.meshBuiltCount = rec.params.assetCount;
    return true;
  }

  bool BuildTerrain(ColliderRecord& rec) {
    const auto& tc = static_cast<const TerrainCollider&>(*rec.collider);
    const HeightField* field = tc.heightField.Get();
    rec.shape.reset();
    if (!field || !field->Valid()) {
      WarnOnce(rec, "has no valid height field; it collides with nothing");
      return true;
    }
    const int n = field->resolution;
    // Bullet reads this copy in place for as long as the shape lives. A clamped copy also matches
    // what HeightField::HeightAt returns.
    rec.heightData.resize(field->heights.size());
    for (std::size_t i = 0; i < field->heights.size(); ++i)
      rec.heightData[i] = std::clamp(field->heights[i], 0.0f, 1.0f);
    // The range is fixed at 0..1 rather than taken from the lowest and highest sample. Bullet
    // centres the shape on the middle of that range, which makes the half-size offset in the pose
    // right for every field.
    auto shape =
        std::make_unique<btHeightfieldTerrainShape>(n, n, rec.heightData.data(), 0.0f, 1.0f, 1, false);
    const Vector3 s = rec.params.scale;
    // A row of n samples spans n - 1 cells: resolution 5 over a width of 100 gives a spacing of
    // 25.
    const float cells = static_cast<float>(n - 1);
    shape->setLocalScaling(btVector3(field->size.x / cells * s.x, std::max(field->size.y, MIN_SIZE) * s.y,
                                     field->size.z / cells * s.z));
    rec.shape = std::move(shape);
    return true;
  }

  void WarnOnce(ColliderRecord& rec, const char* what) {
    // Once per record. Disabling and enabling the collider makes a new record, which may warn
    // again.
    if (rec.warned) return;
    rec.warned = true;
    Log::Warning(std::string(rec.collider->TypeName()) + " on " + rec.collider->Owner().Path() + " " + what);
  }

  // True when the collider's parameters differ from those its shape was built from. Compares in
  // place: queries run this for every collider, many times a frame.
  static bool ParamsChanged(const Collider& c, const ShapeParams& p) {
    switch (p.kind) {
      case ColliderShape::Box:
      case ColliderShape::Sphere:
      case ColliderShape::Capsule:
        return DimsChanged(c, p.kind, p.dims);
      case ColliderShape::Mesh:
      case ColliderShape::Terrain: {
        // Starts as a copy so that the scale, which ReadParams leaves alone, compares equal and
        // only real input changes count.
        ShapeParams next = p;
        ReadParams(c, next);
        return !(next == p);
      }
    }
    return false;
  }

  // The simple shapes' parameters against those last read.
  static bool DimsChanged(const Collider& c, ColliderShape kind, const Vector3& dims) {
    switch (kind) {
      case ColliderShape::Box:
        return static_cast<const BoxCollider&>(c).Size() != dims;
      case ColliderShape::Sphere:
        return static_cast<const SphereCollider&>(c).Radius() != dims.x;
      case ColliderShape::Capsule: {
        const auto& cap = static_cast<const CapsuleCollider&>(c);
        // The direction is clamped just as ReadParams stored it. Otherwise a direction of 5,
        // stored as 2, would look changed at every check.
        return cap.Radius() != dims.x || cap.Height() != dims.y ||
               static_cast<float>(std::clamp(cap.Direction(), 0, 2)) != dims.z;
      }
      case ColliderShape::Mesh:
      case ColliderShape::Terrain:
        // The dimensions say nothing about an asset, so these kinds always go on to the full
        // comparison.
        return true;
    }
    return true;
  }

  // Reads the collider's inputs; true when the transform or a parameter changed since the last look.
  static bool RefreshParams(ColliderRecord& rec, bool& shapeChanged) {
    const Collider& c = *rec.collider;
    const std::uint64_t version = rec.transform->Version();
    const bool moved = version != rec.transformVersion;
    // Parameters are compared even when the transform stood still, because a size or an asset can
    // change on its own.
    shapeChanged = !rec.hasShape || ParamsChanged(c, rec.params);
    if (!moved && !shapeChanged) return false;
    const Vector3 oldScale = rec.params.scale;
    if (shapeChanged) ReadParams(c, rec.params);
    if (moved) {
      rec.lossyScale = rec.transform->LossyScale();
      rec.params.scale = glm::abs(rec.lossyScale);
      // A move alone leaves the shape as it is; only a new absolute scale counts. Going from scale
      // 2 to -2 mirrors the object and changes nothing here.
      shapeChanged = shapeChanged || rec.params.scale != oldScale;
    }
    rec.transformVersion = version;
    return true;
  }

  // ---- structure ------------------------------------------------------------------------------

  struct Home {
    BodyRecord* body = nullptr;
    bool inCompound = false;
  };

  Home HomeOf(const Collider& c) const {
    Home h;
    RigidBody* rb = c.AttachedRigidBody();
    // A body that belongs to another world does not count, so the collider is static in this one.
    if (rb && rb->_world == &self && rb->_handle) {
      h.body = static_cast<BodyRecord*>(rb->_handle);
      // A trigger keeps its body but stays a standalone object: it rides along and adds neither
      // shape nor mass.
      h.inCompound = !c.isTrigger;
    }
    return h;
  }

  void AddStandaloneToWorld(ColliderRecord& rec) {
    // A mesh or terrain without usable data has no shape. Its record counts as placed but stays
    // out of Bullet and the grid.
    if (!rec.shape) return;
    if (!rec.object) {
      rec.object = std::make_unique<btCollisionObject>();
      rec.object->setUserIndex(KIND_STANDALONE);
      rec.object->setUserPointer(&rec);
    }
    rec.object->setCollisionShape(rec.shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (rec.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    rec.object->setCollisionFlags(flags);
    // Makes PoseStandalone write the pose even if it equals the last one given.
    rec.posed = false;
    PoseStandalone(rec);
    // Bullet leaves sleeping objects' bounds alone; this world moves them itself when they move.
    rec.object->forceActivationState(ISLAND_SLEEPING);
    // The group is the single bit of the collider's layer and the mask is that layer's row of the
    // matrix.
    world.addCollisionObject(rec.object.get(), static_cast<int>(LayerBit(rec.layer)),
                             static_cast<int>(Physics::LayerCollisionMask(rec.layer)));
    rec.inWorld = true;
    // Must follow the add: the grid entry copies its bounds from the broadphase proxy, which
    // exists only from then on.
    GridInsert(rec);
  }

  void RemoveStandaloneFromWorld(ColliderRecord& rec) {
    if (!rec.inWorld) return;
    GridRemove(rec);
    world.removeCollisionObject(rec.object.get());
    rec.inWorld = false;
  }

  // ---- the query grid -------------------------------------------------------------------------

  // What the grid keeps of a standalone collider in the Bullet world: its broadphase bounds, and a
  // sphere's pose and radius as Bullet holds them, so the exact test reads nothing else.
  static QueryGrid::Entry GridEntry(const ColliderRecord& rec) {
    QueryGrid::Entry entry;
    const btBroadphaseProxy* proxy = rec.object->getBroadphaseHandle();
    const btVector3& origin = rec.object->getWorldTransform().getOrigin();
    for (int i = 0; i < 3; ++i) {
      entry.min[static_cast<std::size_t>(i)] = proxy->m_aabbMin[i];
      entry.max[static_cast<std::size_t>(i)] = proxy->m_aabbMax[i];
      entry.centre[static_cast<std::size_t>(i)] = origin[i];
    }
    // The radius of -1 marks a shape that is no sphere; OverlapSphere then runs the full shape
    // test instead of the distance test.
    entry.radius = rec.shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE
                       ? static_cast<const btSphereShape*>(rec.shape.get())->getRadius()
                       : -1.0f;
    entry.trigger = rec.trigger;
    return entry;
  }

  void GridInsert(ColliderRecord& rec) { rec.gridItem = grid.Insert(rec.layer, &rec, GridEntry(rec)); }

  void GridMoved(const ColliderRecord& rec) {
    if (rec.gridItem >= 0) grid.Moved(rec.layer, rec.gridItem, GridEntry(rec));
  }

  void GridRemove(ColliderRecord& rec) {
    if (rec.gridItem < 0) return;
    grid.Remove(rec.layer, rec.gridItem);
    rec.gridItem = -1;
  }

  void Place(ColliderRecord& rec, const Home& h) {
    layerIndexDirty = true;
    Collider& c = *rec.collider;
    rec.trigger = c.isTrigger;
    rec.layer = c.Owner().Layer();
    rec.body = h.body;
    rec.inCompound = h.inCompound;
    rec.transformVersion = rec.transform->Version();
    ReadParams(c, rec.params);
    rec.lossyScale = rec.transform->LossyScale();
    rec.params.scale = glm::abs(rec.lossyScale);
    // The result does not matter here, since the shape is attached afresh below whether it is new
    // or resized.
    BuildShape(rec);
    // Says that the parameters were read, not that a shape exists. An empty mesh is therefore not
    // built again until one of its inputs changes.
    rec.hasShape = true;
    if (rec.inCompound) {
      if (rec.shape) {
        h.body->children.push_back(&rec);
        h.body->compoundDirty = true;
      }
    } else {
      AddStandaloneToWorld(rec);
    }
    rec.placed = true;
  }

  void Unplace(ColliderRecord& rec) {
    if (!rec.placed) return;
    layerIndexDirty = true;
    if (rec.inCompound && rec.body) {
      // Only the list shrinks here. The compound keeps its pointer to the shape until
      // RebuildCompound, which the dirty flag requests.
      std::erase(rec.body->children, &rec);
      rec.body->compoundDirty = true;
    }
    RemoveStandaloneFromWorld(rec);
    rec.placed = false;
    rec.body = nullptr;
    rec.inCompound = false;
  }

  void ComputeFilter(BodyRecord& br, int& group, int& mask) const {
    std::uint32_t g = 0;
    std::uint32_t m = 0;
    for (const ColliderRecord* child : br.children) {
      // Children on layers 0 and 3 give the group 9. A body without children gets 0 for both
      // values and so meets nothing.
      g |= LayerBit(child->layer);
      m |= Physics::LayerCollisionMask(child->layer);
    }
    group = static_cast<int>(g);
    mask = static_cast<int>(m);
  }

  void AddBodyToWorld(BodyRecord& br) {
    ComputeFilter(br, br.group, br.mask);
    world.addRigidBody(br.rb.get(), br.group, br.mask);
    br.inWorld = true;
    if (br.kinematic || br.neverSleep) {
      br.rb->forceActivationState(DISABLE_DEACTIVATION);
    } else {
      // A body added again starts awake with its sleep timer at zero, since what it rested on may
      // no longer collide with it.
      br.rb->forceActivationState(ACTIVE_TAG);
      br.rb->setDeactivationTime(0.0f);
    }
    if (!br.useGravity) br.rb->setGravity(btVector3(0, 0, 0));
    world.updateSingleAabb(br.rb.get());
  }

  void RemoveBodyFromWorld(BodyRecord& br) {
    if (!br.inWorld) return;
    world.removeRigidBody(br.rb.get());
    br.inWorld = false;
  }

  void UpdateMass(BodyRecord& br) {
    btRigidBody& rb = *br.rb;
    if (br.kinematic) {
      // Mass 0 is Bullet's way of saying that forces and contacts cannot move the body.
      rb.setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
      const float mass = std::max(br.mass, MIN_SIZE);
      btVector3 inertia(0, 0, 0);
      // Reads the child shapes, so this method has to run again whenever a child is added, moved
      // or resized.
      if (br.compound->getNumChildShapes() > 0) br.compound->calculateLocalInertia(mass, inertia);
      // A body without solid colliders (or a flat one) still turns like a small ball.
      const float fallback = 0.4f * mass * 0.25f;
      for (int i = 0; i < 3; ++i) {
        // The negated test also catches a value that is not a number. For mass 2 the fallback is
        // 0.4 * 2 * 0.25 = 0.2 on each axis that needs it.
        if (!(inertia[i] > 1e-6f)) inertia[i] = fallback;
      }
      rb.setMassProps(mass, inertia);
    }
    // setMassProps changes only the local inertia. ApplyForces reads the one turned into world
    // space, which this call renews.
    rb.updateInertiaTensor();
  }

  // Mode, mass, gravity and sleeping as the component says now.
  void ApplySettings(BodyRecord& br) {
    RigidBody& b = *br.body;
    // Only a change of mode needs the body out of the world (Bullet files kinematic ones apart).
    const bool readd = br.inWorld && b.isKinematic != br.kinematic;
    // Out before the flags change, so that Bullet removes the body under the mode it was added
    // with.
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
    // The flag keeps the world from giving the body its gravity again; the body's own value is set
    // as well, since the flag does not clear it.
    if (br.useGravity) {
      bodyFlags &= ~BT_DISABLE_WORLD_GRAVITY;
      rb.setFlags(bodyFlags);
      rb.setGravity(world.getGravity());
    } else {
      bodyFlags |= BT_DISABLE_WORLD_GRAVITY;
      rb.setFlags(bodyFlags);
      rb.setGravity(btVector3(0, 0, 0));
    }
    // Reads the mode and mass copied above, so it has to come after them.
    UpdateMass(br);
    if (readd) {
      AddBodyToWorld(br);
    } else if (br.inWorld) {
      // A body that may sleep again must be taken out of the never-sleep state by force; Bullet
      // does not leave that state by itself.
      if (br.kinematic || br.neverSleep) {
        rb.forceActivationState(DISABLE_DEACTIVATION);
      } else if (rb.getActivationState() == DISABLE_DEACTIVATION) {
        rb.forceActivationState(ACTIVE_TAG);
      }
      rb.activate(true);
    }
  }

  void RebuildCompound(BodyRecord& br) {
    btCompoundShape& comp = *br.compound;
    // Detached records go first, because the sort below reads each record's collider.
    std::erase_if(br.children, [](const ColliderRecord* r) { return !r->collider; });
    while (comp.getNumChildShapes() > 0) comp.removeChildShapeByIndex(comp.getNumChildShapes() - 1);
    // The order in `children` is the compound's child order, by which RecordFor maps a contact
    // back to its collider. Sorting by id makes it independent of the order in which colliders
    // were enabled.
    std::sort(br.children.begin(), br.children.end(), [](const ColliderRecord* a, const ColliderRecord* b) {
      return a->collider->InstanceId() < b->collider->InstanceId();
    });
    // The body's origin is its centre of mass: put it where the transform and centre say now.
    const btTransform frame = BodyFrame(br);
    br.rb->setWorldTransform(frame);
    // For a kinematic body Bullet works out the velocity from the gap between the interpolation
    // pose and the world pose. Moving both would make it push others as if it stood still.
    if (!br.kinematic) br.rb->setInterpolationWorldTransform(frame);
    const btTransform frameInv = frame.inverse();
    // Child poses are relative to the body's frame at its centre of mass, so they have to be
    // computed from the frame just set.
    for (ColliderRecord* child : br.children) {
      comp.addChildShape(frameInv * StandalonePose(*child->collider, child->params), child->shape.get());
    }
    comp.recalculateLocalAabb();
    UpdateMass(br);
    int group = 0;
    int mask = 0;
    ComputeFilter(br, group, mask);
    if (br.inWorld) {
      // Bullet takes the filter bits when a body is added, so new bits need it out and in again.
      // Otherwise fresh bounds are enough.
      if (group != br.group || mask != br.mask) {
        RemoveBodyFromWorld(br);
        AddBodyToWorld(br);
      } else {
        world.updateSingleAabb(br.rb.get());
      }
    }
    br.compoundDirty = false;
  }

  void CreateBody(BodyRecord& br) {
    RigidBody& b = *br.body;
    br.compound = std::make_unique<btCompoundShape>();
    // Mass and inertia are placeholders until ApplySettings. There is no motion state, because
    // SyncBodies and WriteBack carry the poses themselves.
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, br.compound.get(), btVector3(1, 1, 1));
    info.m_linearSleepingThreshold = SLEEP_LINEAR;
    info.m_angularSleepingThreshold = SLEEP_ANGULAR;
    br.rb = std::make_unique<btRigidBody>(info);
    br.rb->setUserIndex(KIND_BODY);
    br.rb->setUserPointer(&br);
    br.com = b.centerOfMass;
    const Transform& t = b.GetTransform();
    br.scaledCom = t.LossyScale() * br.com;
    const btTransform frame = BodyFrame(br);
    br.rb->setWorldTransform(frame);
    br.rb->setInterpolationWorldTransform(frame);
    br.transformVersion = t.Version();
    // Settings come first, since RebuildCompound computes the mass from them. Adding comes last,
    // when the children are known and the filter bits cover them.
    ApplySettings(br);
    RebuildCompound(br);
    AddBodyToWorld(br);
    br.created = true;
  }

  // Steps pass true and look at every collider, because changes of isTrigger, layer or parent are
  // not announced. Queries pass false and do nothing unless something was added or removed or the
  // layer matrix changed.
  void Flush(bool checkEveryCollider) {
    const std::uint64_t revision = Physics::LayerMatrixRevision();
    bool refilter = false;
    if (revision != layerRevision) {
      layerRevision = revision;
      refilter = true;
      structureDirty = true;
    }
    if (!structureDirty && !checkEveryCollider) return;
    // Once anything has changed, each remaining collider has its body looked up again, since a
    // body that came or went can change the home of colliders that did not change themselves.
    bool changed = structureDirty;
    structureDirty = false;
    for (auto& rec : colliders) {
      if (!rec->collider) {
        if (rec->placed) {
          Unplace(*rec);
          changed = true;
        }
        continue;
      }
      const Collider& c = *rec->collider;
      // The cheap comparison comes first because HomeOf walks up the hierarchy through all
      // components.
      if (rec->placed && !changed && rec->trigger == c.isTrigger && rec->layer == c.Owner().Layer() &&
          rec->parent == rec->transform->Parent()) {
        continue;
      }
      const Home h = HomeOf(c);
      rec->parent = rec->transform->Parent();
      if (!rec->placed || h.body != rec->body || h.inCompound != rec->inCompound ||
          rec->trigger != c.isTrigger || rec->layer != c.Owner().Layer() || refilter) {
        // Out before Place writes the new values: the grid entry is found by the old layer and the
        // children list through the old body.
        Unplace(*rec);
        Place(*rec, h);
        changed = true;
      }
    }
    if (!changed) return;
    // Bodies come after the colliders, so that each compound is built once from its final list of
    // children.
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
        // Bullet keeps the filter bits from the time of adding, so a changed layer matrix reaches
        // an unchanged body only this way.
        RemoveBodyFromWorld(*br);
        AddBodyToWorld(*br);
      }
    }
    // Records leave only after every compound stopped pointing at their shapes.
    std::erase_if(colliders,
                  [](const std::unique_ptr<ColliderRecord>& r) { return !r->collider && !r->placed; });
    std::erase_if(bodies, [](const std::unique_ptr<BodyRecord>& b) { return !b->body; });
  }

  // ---- transforms -----------------------------------------------------------------------------

  // Bodies follow their transforms; with `stepping`, pending velocities, forces and moves apply too.
  void SyncBodies(float dt, bool stepping) {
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
        // The body's origin in Bullet shifts with the centre of mass, and with it the offset of
        // every child.
        br.com = b.centerOfMass;
        br.compoundDirty = true;
      }
      // Shapes first: a rebuilt compound re-seats the body on its transform, which a move target
      // below then overrides.
      SyncChildren(br);
      btRigidBody& rb = *br.rb;
      if (br.kinematic) {
        const bool hasTarget = stepping && (b._hasMoveTarget || b._hasRotateTarget);
        if (hasTarget) {
          const Quaternion q = b._moveRotation;
          // Only the world pose is set. The interpolation pose stays behind, and from the gap
          // Bullet derives the velocity with which the body pushes others on its way to the
          // target.
          rb.setWorldTransform(MakeTransform(b._movePosition + q * br.scaledCom, q));
          world.updateSingleAabb(&rb);
        } else if (moved) {
          rb.setWorldTransform(BodyFrame(br));
          world.updateSingleAabb(&rb);
        }
        br.transformVersion = version;
      } else if (moved) {
        // Code moved a dynamic body: it is teleported by setting both poses, keeps its velocity
        // and is woken.
        const btTransform frame = BodyFrame(br);
        rb.setWorldTransform(frame);
        rb.setInterpolationWorldTransform(frame);
        rb.activate(true);
        world.updateSingleAabb(&rb);
        br.transformVersion = version;
      }
      if (stepping) ApplyForces(br, dt);
    }
  }

  void SyncChildren(BodyRecord& br) {
    bool changed = false;
    btTransform frameInv;
    bool haveFrame = false;
    for (std::size_t i = 0; i < br.children.size(); ++i) {
      ColliderRecord& child = *br.children[i];
      if (!child.collider) continue;  // leaves at the next flush
      bool shapeChanged = false;
      // True also for a child that only moved along with the body. Its local offset then comes out
      // the same, and the comparison below skips it.
      if (!RefreshParams(child, shapeChanged)) continue;
      // A box or sphere resized in place returns false and goes on to the update below.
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
      // The flush just before lined up `children` with the compound, so a record's position is its
      // child index.
      const int index = static_cast<int>(i);
      // A resized shape needs the call even at the same offset, as it also renews the child's
      // bounds inside the compound.
      if (shapeChanged || !SameTransform(local, br.compound->getChildTransform(index))) {
        br.compound->updateChildTransform(index, local, true);
        changed = true;
      }
    }
    // Done once after the loop, however many children asked for it. The rebuild updates mass and
    // bounds too.
    if (br.compoundDirty) {
      RebuildCompound(br);
    } else if (changed) {
      UpdateMass(br);
      world.updateSingleAabb(br.rb.get());
    }
  }

  void ApplyForces(BodyRecord& br, float dt) {
    RigidBody& b = *br.body;
    btRigidBody& rb = *br.rb;
    if (br.kinematic) {
      // Bullet computes a kinematic body's velocity from its movement, so velocities written by
      // code are dropped.
      b._velocityDirty = false;
      b._angularVelocityDirty = false;
    } else {
      bool wake = b._wakeRequest;
      // A written velocity replaces the current one before the changes below are added on top of
      // it.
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
      // Everything here turns into a change of velocity at once: an acceleration times dt, an
      // impulse times the inverse mass. An impulse of 4 on mass 2 adds 2 m/s.
      const btVector3 dv =
          ToBt(b._velocityChange + b._acceleration * dt) + ToBt(b._impulse) * rb.getInvMass();
      const btVector3 dw = ToBt(b._angularVelocityChange + b._angularAcceleration * dt) +
                           rb.getInvInertiaTensorWorld() * ToBt(b._angularImpulse);
      if (!dv.isZero()) rb.setLinearVelocity(rb.getLinearVelocity() + dv);
      if (!dw.isZero()) rb.setAngularVelocity(rb.getAngularVelocity() + dw);
      // Forces are left to Bullet, which integrates them over the step, so they do not show in
      // preVelocity.
      if (b._force != Vector3(0.0f)) rb.applyCentralForce(ToBt(b._force));
      if (b._torque != Vector3(0.0f)) rb.applyTorque(ToBt(b._torque));
      // Applying a force or a velocity does not wake a sleeping body in Bullet, so it is done
      // here.
      if (wake) rb.activate(true);
    }
    b._wakeRequest = false;
    // Cleared for kinematic bodies as well, so nothing collected in that mode strikes when the
    // body turns dynamic.
    b._force = b._torque = b._impulse = b._angularImpulse = Vector3(0.0f);
    b._velocityChange = b._angularVelocityChange = b._acceleration = b._angularAcceleration = Vector3(0.0f);
    br.preVelocity = FromBt(rb.getLinearVelocity());
  }

  void SyncStandalone() {
    for (auto& owned : colliders) SyncStandalone(*owned);
  }

  // Only the standalone colliders on the mask's layers: nothing on the other layers can be in a query's
  // result, so those catch up at the next step or the next query that asks for their layer. Moves and
  // size changes of most colliders arrive through their queues (SyncMoved); a layer's scan list holds
  // only those that must still be looked at: meshes and terrains (their assets change unannounced)
  // and colliders whose transform another world observes.
  void SyncStandalone(std::uint32_t mask) {
    if (layerIndexDirty) RebuildLayerIndex();
    // Empties the queues for every layer; the mask narrows only the scan lists below.
    SyncMoved();
    // Each round clears the lowest set bit, so only layers with something to scan are visited:
    // bits 1010 give layer 1, then layer 3.
    for (std::uint32_t bits = mask & scannedLayers; bits != 0; bits &= bits - 1) {
      const auto layer = static_cast<std::size_t>(std::countr_zero(bits));
      const std::vector<Watch>& list = standaloneByLayer[layer];
      for (const int index : scanByLayer[layer]) {
        const Watch& w = list[static_cast<std::size_t>(index)];
        // Decided from the Watch alone where possible. An observed entry's moves come through the
        // queue, so its transform is not even read.
        if (w.simple && (w.observed || w.transform->Version() == w.version) &&
            !DimsChanged(*w.collider, w.kind, w.dims))
          continue;
        SyncStandalone(*w.rec);
      }
    }
  }

  void SyncStandalone(ColliderRecord& rec) {
    // Compound parts go through SyncChildren instead, which measures them against their body.
    if (!rec.collider || !rec.placed || rec.inCompound) return;
    bool shapeChanged = false;
    if (!RefreshParams(rec, shapeChanged)) return;
    // Keeps the Watch in step with what was just read. With the index dirty there is nothing to
    // keep, as the next query rebuilds it.
    if (!layerIndexDirty && rec.watchIndex >= 0) Remember(rec);
    if (shapeChanged && BuildShape(rec)) {
      // A new shape object: take the old one out of Bullet's caches by re-adding the object.
      RemoveStandaloneFromWorld(rec);
      AddStandaloneToWorld(rec);
      return;
    }
    if (!rec.inWorld) return;
    if (!PoseStandalone(rec) && !shapeChanged) return;
    // Static objects count as asleep, so Bullet would not refresh these bounds itself. It has to
    // happen before the grid update, which copies them from the proxy.
    world.updateSingleAabb(rec.object.get());
    GridMoved(rec);
  }

  void Remember(const ColliderRecord& rec) {
    const auto layer = static_cast<std::size_t>(std::clamp(rec.layer, 0, 31));
    const auto index = static_cast<std::size_t>(rec.watchIndex);
    Watch& w = standaloneByLayer[layer][index];
    w.version = rec.transformVersion;
    w.kind = rec.params.kind;
    w.dims = rec.params.dims;
    w.simple = rec.hasShape && w.kind != ColliderShape::Mesh && w.kind != ColliderShape::Terrain;
    w.observed = rec.node != nullptr && rec.transformVersion == rec.transform->Version();
    // One that leaves the queues' care stays on the scan list until the index is rebuilt (reserved there).
    if (w.simple && w.observed) return;
    // The flag keeps an index on the scan list once, so the capacity reserved when the index was
    // rebuilt is enough.
    if (!w.scanned) {
      w.scanned = true;
      scanByLayer[layer].push_back(rec.watchIndex);
    }
    scannedLayers |= LayerBit(rec.layer);
  }

  void RebuildLayerIndex() {
    for (auto& list : standaloneByLayer) list.clear();
    for (auto& list : scanByLayer) list.clear();
    scannedLayers = 0;
    for (auto& owned : colliders) {
      ColliderRecord* rec = owned.get();
      // Records left out of the index keep -1, and SyncStandalone then skips Remember for them.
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
      // A second pass, because Remember may push onto the scan lists, which were reserved just
      // above from the final sizes.
      if (owned->watchIndex >= 0) Remember(*owned);
    }
    layerIndexDirty = false;
  }

  void WriteBack(float dt) {
    for (auto& owned : bodies) {
      BodyRecord& br = *owned;
      if (!br.body || !br.inWorld) continue;
      RigidBody& b = *br.body;
      btRigidBody& rb = *br.rb;
      Transform& t = *br.transform;
      if (!br.kinematic) {
        // A sleeping body's transform is left alone, so it raises no change and queues nothing for
        // the next query.
        if (rb.isActive()) {
          // Dividing keeps the factor between 0 and 1 for any drag: drag 1 at dt 0.02 gives about
          // 0.98, and a huge drag nears 0 without ever reversing the motion.
          const float linear = 1.0f / (1.0f + std::max(b.drag, 0.0f) * dt);
          const float angular = 1.0f / (1.0f + std::max(b.angularDrag, 0.0f) * dt);
          rb.setLinearVelocity(rb.getLinearVelocity() * linear);
          rb.setAngularVelocity(rb.getAngularVelocity() * angular);
          const btTransform& frame = rb.getWorldTransform();
          const Quaternion q = FromBt(frame.getRotation());
          // Goes from the centre of mass back to the transform's position, the reverse of
          // BodyFrame.
          t.SetPositionAndRotation(FromBt(frame.getOrigin()) - q * br.scaledCom, q);
        }
        b._sleeping = rb.getActivationState() == ISLAND_SLEEPING;
      } else if (b._hasMoveTarget || b._hasRotateTarget) {
        // The body has arrived, so the transform gets the exact target rather than Bullet's copy,
        // and the target is used up.
        t.SetPositionAndRotation(b._movePosition, b._moveRotation);
        b._hasMoveTarget = false;
        b._hasRotateTarget = false;
      }
      b._velocity = FromBt(rb.getLinearVelocity());
      b._angularVelocity = FromBt(rb.getAngularVelocity());
      // Remembers the version its own write produced. Otherwise the next SyncBodies would take the
      // step's result for a move by code and teleport and wake the body.
      br.transformVersion = t.Version();
      for (ColliderRecord* child : br.children) {
        // The children moved along with the body, so this is no change for them either.
        if (child->collider) child->transformVersion = child->transform->Version();
      }
    }
  }

  // Queries see the world as it is now: structure, bodies, and the standalone colliders they can find.
  void PrepareQuery(std::uint32_t mask) {
    // Structure first, as the two syncs work only on placed records and created bodies. Passing
    // false for stepping leaves pending forces and move targets for the next step.
    Flush(false);
    SyncBodies(0.0f, false);
    SyncStandalone(mask);
  }

  // ---- contacts -------------------------------------------------------------------------------

  static ColliderRecord* RecordFor(const btCollisionObject* o, int index) {
    if (o->getUserIndex() == KIND_BODY) {
      const auto* br = static_cast<const BodyRecord*>(o->getUserPointer());
      if (index >= 0 && static_cast<std::size_t>(index) < br->children.size()) {
        return br->children[static_cast<std::size_t>(index)];
      }
      // No usable child index: a body with one child still leaves no doubt, while with several the
      // point cannot be assigned and is dropped by the caller.
      return br->children.size() == 1 ? br->children.front() : nullptr;
    }
    if (o->getUserIndex() == KIND_STANDALONE) return static_cast<ColliderRecord*>(o->getUserPointer());
    return nullptr;
  }

  static Vector3 VelocityOf(const ColliderRecord& rec) {
    return rec.body ? rec.body->preVelocity : Vector3(0.0f);
  }

  void CollectContacts() {
    points.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
      const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
      const int count = manifold->getNumContacts();
      if (count == 0) continue;
      const btCollisionObject* o0 = manifold->getBody0();
      const btCollisionObject* o1 = manifold->getBody1();
      for (int j = 0; j < count; ++j) {
        const btManifoldPoint& pt = manifold->getContactPoint(j);
        // Speculative points carry the impulse of a fast impact while still apart: count them.
        if (!(pt.getDistance() <= 0.0f || pt.getAppliedImpulse() > 0.0f)) continue;
        ColliderRecord* ra = RecordFor(o0, pt.m_index0);
        ColliderRecord* rb = RecordFor(o1, pt.m_index1);
        if (!ra || !rb || !ra->collider || !rb->collider || ra == rb) continue;
        if (!LayersCollide(ra->layer, rb->layer)) continue;
        // Sides are ordered by instance id, not by Bullet's choice of body 0 and 1, so a pair
        // looks the same in every step.
        const bool aFirst = ra->collider->InstanceId() < rb->collider->InstanceId();
        const Vector3 n = FromBt(pt.m_normalWorldOnB);  // from body 1 towards body 0
        PointEntry e;
        e.key = PairKey(ra->collider, rb->collider);
        e.first = aFirst ? ra->collider : rb->collider;
        e.second = aFirst ? rb->collider : ra->collider;
        e.pointOnFirst = FromBt(aFirst ? pt.m_positionWorldOnA : pt.m_positionWorldOnB);
        e.pointOnSecond = FromBt(aFirst ? pt.m_positionWorldOnB : pt.m_positionWorldOnA);
        e.normalToFirst = aFirst ? n : -n;
        e.separation = pt.getDistance();
        e.impulse = pt.getAppliedImpulse();
        points.push_back(e);
      }
    }
    // Brings the points of a pair next to each other; compounds can mix the points of several
    // collider pairs in one manifold.
    std::sort(points.begin(), points.end(),
              [](const PointEntry& a, const PointEntry& b) { return a.key < b.key; });
    for (std::size_t i = 0; i < points.size();) {
      std::size_t end = i;
      PairEntry pair;
      pair.key = points[i].key;
      pair.first = points[i].first;
      pair.second = points[i].second;
      pair.pointBegin = static_cast<int>(i);
      // Takes in the run of equal keys and sums its impulses. Points with keys 5, 5, 9 give one
      // pair with the range 0 to 2 and one with 2 to 3.
      while (end < points.size() && points[end].key == pair.key) {
        pair.impulseOnFirst += points[end].normalToFirst * points[end].impulse;
        ++end;
      }
      pair.pointEnd = static_cast<int>(end);
      const auto* recFirst = static_cast<const ColliderRecord*>(pair.first->_handle);
      const auto* recSecond = static_cast<const ColliderRecord*>(pair.second->_handle);
      if (recFirst && recSecond)
        pair.relativeVelocityOnFirst = VelocityOf(*recSecond) - VelocityOf(*recFirst);
      current.push_back(pair);
      i = end;
    }
  }

  bool Overlaps(const btCollisionShape* a, const btTransform& ta, const btCollisionShape* b,
                const btTransform& tb) {
    if (a->getShapeType() == SPHERE_SHAPE_PROXYTYPE && b->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
      // Bullet's sphere-sphere test, written out: the same sums without building a contact manifold
      // (a flock asks this for every neighbour of every bird).
      const btVector3 diff = ta.getOrigin() - tb.getOrigin();
      const btScalar len = diff.length();
      const btScalar reach = static_cast<const btSphereShape*>(a)->getRadius() +
                             static_cast<const btSphereShape*>(b)->getRadius();
      // Touching counts: radii 1 and 2 at distance 3 overlap. A distance that is not a number
      // passes the first test but fails the second, so it gives no overlap.
      return !(len > reach) && len - reach <= 0.0f;
    }
    // Probe objects stand in for the real ones: always awake, so sleeping bodies are still tested.
    probeA.setCollisionShape(const_cast<btCollisionShape*>(a));
    probeB.setCollisionShape(const_cast<btCollisionShape*>(b));
    // The wrappers carry the shapes and poses to test, so the probes' own poses play no part.
    btCollisionObjectWrapper wa(nullptr, a, &probeA, ta, -1, -1);
    btCollisionObjectWrapper wb(nullptr, b, &probeB, tb, -1, -1);
    btCollisionAlgorithm* algorithm =
        dispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
    if (!algorithm) return false;
    OverlapResult result(&wa, &wb);
    algorithm->processCollision(&wa, &wb, world.getDispatchInfo(), &result);
    // The algorithm lives in memory from the dispatcher, so it is destroyed by hand and then given
    // back rather than deleted.
    algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(algorithm);
    return result.hit;
  }

  void TreeQuery(const btVector3& min, const btVector3& max) {
    candidates.clear();
    LeafCollector collector;
    collector.out = &candidates;
    const btDbvtVolume volume = btDbvtVolume::FromMM(min, max);
    // The broadphase keeps its proxies in two trees, one for those that moved lately and one for
    // those at rest, so both are searched.
    for (btDbvt& tree : broadphase.m_sets) {
      if (tree.m_root) tree.collideTVNoStackAlloc(tree.m_root, volume, stack, collector);
    }
  }

  void AddTriggerPair(Collider* a, Collider* b) {
    PairEntry pair;
    pair.key = PairKey(a, b);
    pair.trigger = true;
    const bool aFirst = a->InstanceId() < b->InstanceId();
    pair.first = aFirst ? a : b;
    pair.second = aFirst ? b : a;
    current.push_back(pair);
  }

  void CollectTriggers() {
    // Bodies moved in the step; their bounds must be where they are now for the search below.
    for (auto& br : bodies) {
      // These bounds date from before Bullet moved the bodies. Kinematic bodies had theirs set in
      // SyncBodies.
      if (br->body && br->inWorld && !br->kinematic && br->rb->isActive())
        world.updateSingleAabb(br->rb.get());
    }
    // A trigger pairs only with something on a rigid body (the trigger's own or the other's), so a
    // static trigger need not walk the tree: the bodies and the triggers riding on them are all it can
    // meet, found by the same bounds test the walk makes at their leaves.
    riders.clear();
    for (auto& owned : colliders) {
      if (owned->collider && owned->inWorld && owned->body) riders.push_back(owned->object->getBroadphaseHandle());
    }
    for (auto& owned : colliders) {
      ColliderRecord& rec = *owned;
      if (!rec.collider || !rec.inWorld || !rec.trigger) continue;
      // The proxy's bounds are current, because Step syncs all standalone colliders just before
      // this.
      const btBroadphaseProxy* proxy = rec.object->getBroadphaseHandle();
      if (rec.body) {
        TreeQuery(proxy->m_aabbMin, proxy->m_aabbMax);
      } else {
        candidates.clear();
        const btDbvtVolume volume = btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax);
        auto consider = [&](btBroadphaseProxy* other) {
          const auto* leafProxy = static_cast<const btDbvtProxy*>(other);
          if (leafProxy && leafProxy->leaf && Intersect(volume, leafProxy->leaf->volume))
            candidates.push_back(other);
        };
        for (auto& br : bodies) {
          if (br->body && br->inWorld) consider(br->rb->getBroadphaseHandle());
        }
        for (btBroadphaseProxy* rider : riders) consider(rider);
      }
      const btTransform& triggerPose = rec.object->getWorldTransform();
      for (btBroadphaseProxy* other : candidates) {
        const auto* obj = static_cast<const btCollisionObject*>(other->m_clientObject);
        // The search also finds the trigger itself.
        if (obj == rec.object.get()) continue;
        // Repeats the layer test of PairFilter, since this search does not go through Bullet's
        // pair cache.
        if (!(proxy->m_collisionFilterGroup & other->m_collisionFilterMask) ||
            !(other->m_collisionFilterGroup & proxy->m_collisionFilterMask)) {
          continue;
        }
        if (!WantsPair(rec.object.get(), obj)) continue;
        if (obj->getUserIndex() == KIND_BODY) {
          const auto* br = static_cast<const BodyRecord*>(obj->getUserPointer());
          for (std::size_t i = 0; i < br->children.size(); ++i) {
            ColliderRecord* child = br->children[i];
            // The body's bits are a union, so the child's own layer decides here.
            if (!child->collider || !LayersCollide(rec.layer, child->layer)) continue;
            const btTransform pose =
                obj->getWorldTransform() * br->compound->getChildTransform(static_cast<int>(i));
            if (Overlaps(rec.shape.get(), triggerPose, child->shape.get(), pose))
              AddTriggerPair(rec.collider, child->collider);
          }
        } else {
          auto* otherRec = static_cast<ColliderRecord*>(obj->getUserPointer());
          if (!otherRec->collider) continue;
          // Two triggers find each other twice; the lower id does the test.
          if (otherRec->trigger && otherRec->collider->InstanceId() < rec.collider->InstanceId()) continue;
          if (Overlaps(rec.shape.get(), triggerPose, otherRec->shape.get(), obj->getWorldTransform())) {
            AddTriggerPair(rec.collider, otherRec->collider);
          }
        }
      }
    }
  }

  void Diff() {
    std::sort(current.begin(), current.end(), [](const PairEntry& a, const PairEntry& b) {
      return a.key < b.key || (a.key == b.key && a.trigger < b.trigger);
    });
    events.clear();
    ends.clear();
    std::size_t i = 0;
    std::size_t j = 0;
    // Walks two lists sorted by key. With open pairs 3 and 5 and current pairs 5 and 8, pair 3
    // ends, 5 goes on unreported and 8 begins.
    while (i < open.size() || j < current.size()) {
      if (j == current.size() || (i < open.size() && open[i].key < current[j].key)) {
        ends.push_back({open[i++], false});
      } else if (i == open.size() || current[j].key < open[i].key) {
        events.push_back({current[j++], true});
      } else {
        // The same two colliders changed between solid and trigger contact, so the old kind ends
        // and the new one begins.
        if (open[i].trigger != current[j].trigger) {
          ends.push_back({open[i], false});
          events.push_back({current[j], true});
        }
        ++i;
        ++j;
      }
    }
    // Begins are delivered before ends, so moving from one floor collider to the next never passes
    // through a moment without contact.
    events.insert(events.end(), ends.begin(), ends.end());
    // This step's pairs become the open ones, already sorted for the next comparison, and the old
    // list is reused as an empty buffer.
    std::swap(open, current);
    current.clear();
  }

  void CollectRecipients(const Collider& side, std::vector<Component*>& out) const {
    // Copied out before any hook runs, because a hook may change the object's component list while
    // events are being sent.
    out.clear();
    for (const auto& c : side.Owner().Components()) out.push_back(c.get());
    // A collider below its body reports to both objects. When they are the same object, its
    // components are told only once.
    if (RigidBody* body = side.AttachedRigidBody(); body && &body->Owner() != &side.Owner()) {
      for (const auto& c : body->Owner().Components()) out.push_back(c.get());
    }
  }

  void DeliverSide(const PendingEvent& ev, bool firstSide, std::vector<Component*>& to, Collision& record) {
    Collider* me = firstSide ? ev.pair.first : ev.pair.second;
    Collider* other = firstSide ? ev.pair.second : ev.pair.first;
    CollectRecipients(*me, to);
    if (to.empty()) return;
    if (ev.pair.trigger) {
      for (Component* c : to) {
        if (ev.begin) {
          Lifecycle::SendTriggerEnter(*c, *other);
        } else {
          Lifecycle::SendTriggerExit(*c, *other);
        }
      }
      return;
    }
    // Impulse, normal and relative velocity are stored for the first side. An impulse of (0, 5, 0)
    // on it reads (0, -5, 0) for the second.
    const float sign = firstSide ? 1.0f : -1.0f;
    record.collider = other;
    record.other = &other->Owner();
    record.rigidBody = other->AttachedRigidBody();
    record.thisCollider = me;
    record.contacts.clear();
    if (ev.begin) {
      record.impulse = ev.pair.impulseOnFirst * sign;
      record.relativeVelocity = ev.pair.relativeVelocityOnFirst * sign;
      for (int p = ev.pair.pointBegin; p < ev.pair.pointEnd; ++p) {
        const PointEntry& e = points[static_cast<std::size_t>(p)];
        record.contacts.push_back({firstSide ? e.pointOnFirst : e.pointOnSecond, e.normalToFirst * sign,
                                   e.separation, e.impulse, me, other});
      }
    } else {
      // The record is reused, so each value must be overwritten here. A pair that ended has no
      // contact in this step, and its relative velocity comes from the bodies' current velocities.
      record.impulse = Vector3(0.0f);
      const RigidBody* mine = me->AttachedRigidBody();
      record.relativeVelocity = (record.rigidBody ? record.rigidBody->Velocity() : Vector3(0.0f)) -
                                (mine ? mine->Velocity() : Vector3(0.0f));
    }
    for (Component* c : to) {
      if (ev.begin) {
        Lifecycle::SendCollisionBegin(*c, record);
      } else {
        Lifecycle::SendCollisionEnd(*c, record);
      }
    }
  }

  void Deliver() {
    // SceneUnloading raises the epoch, so a difference after a hook means the remaining events
    // point at objects of the old scene.
    const std::uint64_t epoch = sceneEpoch;
    for (const PendingEvent& ev : events) {
      DeliverSide(ev, true, recipients, scratch);
      if (sceneEpoch != epoch) return;  // a handler replaced the scene: the rest is gone
      DeliverSide(ev, false, recipients, scratch);
      if (sceneEpoch != epoch) return;
    }
  }

  void ColliderDestroyed(Collider& c) {
    // While a whole scene goes away nobody is told, and the pairs are simply forgotten.
    if (unloading) {
      std::erase_if(open, [&c](const PairEntry& p) { return p.first == &c || p.second == &c; });
      return;
    }
    destroyed.clear();
    for (const PairEntry& p : open) {
      if (p.first == &c || p.second == &c) destroyed.push_back({p, false});
    }
    if (destroyed.empty()) return;
    // Removed before delivery, so the next comparison does not report the same end again.
    std::erase_if(open, [&c](const PairEntry& p) { return p.first == &c || p.second == &c; });
    // Only the other side hears it: the destroyed side's object is going away.
    for (const PendingEvent& ev : destroyed)
      DeliverSide(ev, ev.pair.first != &c, destroyRecipients, destroyScratch);
  }

  // ---- step and queries -----------------------------------------------------------------------

  void Step(float dt) {
    // Rejects zero, negative and not-a-number time steps alike.
    if (!(dt > 0.0f)) return;
    Flush(true);
    SyncBodies(dt, true);
    // Looks at every standalone collider, whatever its layer; queries only scan the layers they
    // ask for.
    SyncStandalone();
    // With 0 substeps Bullet takes one step of exactly dt and keeps no remainder, so the caller
    // decides on a fixed step.
    world.stepSimulation(dt, 0, dt);
    ++steps;
    // Before the events go out, so that hooks already see the new transforms and velocities.
    WriteBack(dt);
    // Drops the queue entries made by WriteBack's own transform writes; the full sync that follows
    // compares every record's version anyway.
    ForgetMoved();
    SyncStandalone();  // triggers riding on bodies that just moved
    CollectContacts();
    CollectTriggers();
    Diff();
    Deliver();
  }

  bool Accepts(const ColliderRecord& rec, std::uint32_t mask, bool includeTriggers) const {
    return rec.collider && rec.shape && (mask & LayerBit(rec.layer)) && (includeTriggers || !rec.trigger);
  }

  int OverlapSphere(const Vector3& centre, float radius, std::uint32_t mask, std::vector<Collider*>& out,
                    bool includeTriggers) {
    out.clear();
    // Written as negations so that a radius that is not a number is refused too. `out` is already
    // empty by then.
    if (!(radius >= 0.0f) || !std::isfinite(radius) || mask == 0) return 0;
    PrepareQuery(mask);
    querySphere.setUnscaledRadius(std::max(radius, MIN_SIZE));
    const btTransform pose(btQuaternion::getIdentity(), ToBt(centre));
    const btVector3 extent(radius, radius, radius);
    const btVector3 min = ToBt(centre) - extent;
    const btVector3 max = ToBt(centre) + extent;
    // Bodies are few: each is looked at as the tree would, by its leaf's bounds, then child by child.
    const btDbvtVolume volume = btDbvtVolume::FromMM(min, max);
    for (const auto& owned : bodies) {
      const BodyRecord& br = *owned;
      if (!br.body || !br.inWorld) continue;
      const auto* proxy = static_cast<const btDbvtProxy*>(br.rb->getBroadphaseHandle());
      // Without a leaf the proxy is in no tree, and its bounds cannot be tested.
      if (!proxy || !proxy->leaf || !Intersect(volume, proxy->leaf->volume)) continue;
      const btCollisionObject* obj = br.rb.get();
      for (std::size_t i = 0; i < br.children.size(); ++i) {
        const ColliderRecord& child = *br.children[i];
        if (!Accepts(child, mask, includeTriggers)) continue;
        const btTransform childPose =
            obj->getWorldTransform() * br.compound->getChildTransform(static_cast<int>(i));
        btVector3 cmin;
        btVector3 cmax;
        // A cheap bounds test per child, since the body's bounds may span children far from the
        // sphere.
        child.shape->getAabb(childPose, cmin, cmax);
        if (!TestAabbAgainstAabb2(cmin, cmax, min, max)) continue;
        if (Overlaps(&querySphere, pose, child.shape.get(), childPose)) out.push_back(child.collider);
      }
    }
    const btScalar queryRadius = querySphere.getRadius();
    const std::array<float, 3> qmin = {min.x(), min.y(), min.z()};
    const std::array<float, 3> qmax = {max.x(), max.y(), max.z()};
    grid.Query(mask, qmin, qmax, [&](const QueryGrid::Item& item) {
      if (!includeTriggers && item.trigger) return;
      const ColliderRecord& rec = *static_cast<const ColliderRecord*>(item.owner);
      if (item.radius >= 0.0f) {
        // Overlaps' sphere pair on the copies: the same inputs, so the same answer.
        const btVector3 diff = pose.getOrigin() - btVector3(item.centre[0], item.centre[1], item.centre[2]);
        const btScalar len = diff.length();
        const btScalar reach = queryRadius + item.radius;
        if (!(!(len > reach) && len - reach <= 0.0f)) return;
        if (rec.collider) out.push_back(rec.collider);
        return;
      }
      if (!Accepts(rec, mask, includeTriggers)) return;
      if (Overlaps(&querySphere, pose, rec.shape.get(), rec.object->getWorldTransform()))
        out.push_back(rec.collider);
    });
    // Hits arrive as bodies first and then in grid order; sorting makes the result independent of
    // both.
    SortById(out);
    return static_cast<int>(out.size());
  }

  // Ids are unique, so any sort gives the same order; a flock's few results take an insertion sort.
  static void SortById(std::vector<Collider*>& out) {
    const auto byId = [](const Collider* a, const Collider* b) { return a->InstanceId() < b->InstanceId(); };
    if (out.size() > 16) {
      std::sort(out.begin(), out.end(), byId);
      return;
    }
    for (std::size_t i = 1; i < out.size(); ++i) {
      Collider* c = out[i];
      std::size_t j = i;
      for (; j > 0 && byId(c, out[j - 1]); --j) out[j] = out[j - 1];
      out[j] = c;
    }
  }

  struct RayCallback : btCollisionWorld::RayResultCallback {
    const Impl* impl = nullptr;
    std::uint32_t mask = 0;
    bool hitTriggers = false;
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};

    // Takes the place of the base test on filter bits. A body passes if any of its children would
    // be accepted; addSingleResult then judges the child that was hit.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (obj->getUserIndex() == KIND_BODY) {
        const auto* br = static_cast<const BodyRecord*>(obj->getUserPointer());
        for (const ColliderRecord* child : br->children) {
          if (impl->Accepts(*child, mask, hitTriggers)) return true;
        }
        return false;
      }
      if (obj->getUserIndex() != KIND_STANDALONE) return false;
      return impl->Accepts(*static_cast<const ColliderRecord*>(obj->getUserPointer()), mask, hitTriggers);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
      const btCollisionObject* obj = result.m_collisionObject;
      // For a compound Bullet passes the child index in this field; for a standalone mesh it is a
      // triangle, which is why only bodies use it below.
      const int index = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : 0;
      const ColliderRecord* rec = RecordFor(obj, obj->getUserIndex() == KIND_BODY ? index : -1);
      // Returning the old fraction leaves the ray as long as it was, so a rejected child does not
      // hide what lies behind it.
      if (!rec || !impl->Accepts(*rec, mask, hitTriggers)) return m_closestHitFraction;
      // Shortens the ray to this hit, so that later results have to be nearer.
      m_closestHitFraction = result.m_hitFraction;
      m_collisionObject = obj;
      collider = rec->collider;
      normal = normalInWorldSpace ? result.m_hitNormalLocal
                                  : obj->getWorldTransform().getBasis() * result.m_hitNormalLocal;
      return result.m_hitFraction;
    }
  };

  bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t mask,
               RaycastHit& hit, bool hitTriggers) {
    // Reset before the checks, so a miss never shows an earlier hit.
    hit = RaycastHit{};
    const float length = glm::length(direction);
    // A direction of no length has no meaning, and the negated tests refuse values that are not
    // numbers as well.
    if (!(length > 1e-6f) || !(maxDistance > 0.0f) || mask == 0) return false;
    PrepareQuery(mask);
    // The cap turns an infinite distance into a finite end point.
    const float distance = std::min(maxDistance, 1e6f);
    const Vector3 dir = direction / length;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * distance);
    RayCallback callback;
    callback.impl = this;
    callback.mask = mask;
    callback.hitTriggers = hitTriggers;
    world.rayTest(from, to, callback);
    if (!callback.collider) return false;
    hit.collider = callback.collider;
    hit.rigidBody = callback.collider->AttachedRigidBody();
    // The fraction is of the capped distance: 0.25 along a ray of 40 is 10 units. The direction
    // was normalised, so its original length does not matter.
    hit.distance = callback.m_closestHitFraction * distance;
    hit.point = origin + dir * hit.distance;
    hit.normal = glm::normalize(FromBt(callback.normal));
    return true;
  }

  // ---- state ----------------------------------------------------------------------------------

  PhysicsWorld& self;
  // The order matters: the dispatcher and the world receive pointers to the members above them,
  // which must be built before and destroyed after.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;
  PairFilter filter;
  btCollisionObject probeA;
  btCollisionObject probeB;
  btSphereShape querySphere{1.0f};

  std::vector<std::unique_ptr<ColliderRecord>> colliders;
  std::vector<std::unique_ptr<BodyRecord>> bodies;
  // Placed standalone colliders by layer, in `colliders` order; rebuilt after a structural change.
  std::array<std::vector<Watch>, 32> standaloneByLayer;
  std::array<std::vector<int>, 32> scanByLayer;  // the Watches a query must look at itself
  std::uint32_t scannedLayers = 0;
  QueryGrid grid;  // the standalone colliders in the Bullet world, for sphere queries
  // One node per transform that carries colliders; the moved ones queue themselves for the next query.
  std::vector<std::unique_ptr<TransformNode>> nodes;
  std::vector<TransformNode*> movedNodes;
  std::vector<ColliderRecord*> resized;  // colliders whose size setters ran since the last look
  bool deadNodes = false;
  bool layerIndexDirty = true;
  bool structureDirty = false;
  std::uint64_t layerRevision = 0;
  std::uint64_t steps = 0;
  bool unloading = false;
  // Raised by each scene unload; Deliver compares it to notice that a hook ended the scene.
  std::uint64_t sceneEpoch = 0;

  // Buffers reused every step and query.
  std::vector<PointEntry> points;
  std::vector<PairEntry> current;
  // The pairs touching as of the last step, sorted by key as Diff needs. Erasing from it keeps
  // that order.
  std::vector<PairEntry> open;
  std::vector<PendingEvent> events;
  std::vector<PendingEvent> ends;
  std::vector<PendingEvent> destroyed;
  std::vector<Component*> recipients;
  // Kept apart from `recipients`, because a hook called by Deliver may destroy a collider and so
  // start a second delivery while the first is still walking its list.
  std::vector<Component*> destroyRecipients;
  std::vector<btBroadphaseProxy*> candidates;
  std::vector<btBroadphaseProxy*> riders;  // the triggers riding on bodies, gathered each step
  btNodeStack stack;
  Collision scratch;
  Collision destroyScratch;
};

PhysicsWorld::PhysicsWorld() : _previous(g_current) {
  // Comes before Impl, so that the memory of its Bullet members is taken and released by the same
  // pair of functions.
  InstallAllocationCounter();
  _impl = std::make_unique<Impl>(*this);
  // The newest world becomes the current one; the one before it is remembered and takes over again
  // when this one is destroyed.
  g_current = this;
}

PhysicsWorld::~PhysicsWorld() {
  // The engine must stop stepping this world before its insides are gone.
  if (Engine* engine = Engine::Current()) engine->RemoveSystem(this);
  _impl.reset();
  if (g_current == this) g_current = _previous;
}

PhysicsWorld* PhysicsWorld::Current() { return g_current; }

Vector3 PhysicsWorld::Gravity() const { return FromBt(_impl->world.getGravity()); }

void PhysicsWorld::Gravity(const Vector3& g) {
  // Bodies that ignore gravity carry Bullet's flag for it, so only the others change.
  _impl->world.setGravity(ToBt(g));
  for (auto& br : _impl->bodies) {
    if (br->inWorld && br->useGravity && !br->kinematic) br->rb->activate(true);
  }
}

void PhysicsWorld::StepPhysics(float dt) { _impl->Step(dt); }

void PhysicsWorld::SceneUnloading(Scene&) {
  // From here until SceneLoaded, destroyed colliders send no end events. Raising the epoch stops a
  // delivery in progress, and clearing the open pairs drops every pointer to the old scene's
  // colliders.
  _impl->unloading = true;
  ++_impl->sceneEpoch;
  _impl->open.clear();
}

void PhysicsWorld::SceneLoaded(Scene&) { _impl->unloading = false; }

int PhysicsWorld::OverlapSphere(const Vector3& centre, float radius, std::uint32_t layerMask,
                                std::vector<Collider*>& out, bool includeTriggers) {
  return _impl->OverlapSphere(centre, radius, layerMask, out, includeTriggers);
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                           std::uint32_t layerMask, RaycastHit& hit, bool hitTriggers) {
  return _impl->Raycast(origin, direction, maxDistance, layerMask, hit, hitTriggers);
}

PhysicsWorld::Stats PhysicsWorld::GetStats() const {
  Stats s;
  // Detached records that wait for the next flush are not counted.
  for (const auto& br : _impl->bodies) s.bodies += br->body ? 1 : 0;
  for (const auto& rec : _impl->colliders) s.colliders += rec->collider ? 1 : 0;
  s.openPairs = static_cast<int>(_impl->open.size());
  s.steps = _impl->steps;
  // A count for the whole process, so it includes what other worlds allocated.
  s.bulletAllocations = g_bulletAllocations.load(std::memory_order_relaxed);
  return s;
}

// Adding only creates a record; Bullet learns of the body at the next flush, in a step or a query.
void PhysicsWorld::AddBody(RigidBody& body) { _impl->AddBody(body); }
void PhysicsWorld::RemoveBody(RigidBody& body) { _impl->RemoveBody(body); }
void PhysicsWorld::AddCollider(Collider& collider) { _impl->AddCollider(collider); }
void PhysicsWorld::RemoveCollider(Collider& collider) { _impl->RemoveCollider(collider); }
void PhysicsWorld::ColliderDestroyed(Collider& collider) { _impl->ColliderDestroyed(collider); }
void PhysicsWorld::ColliderResized(Collider& collider) { _impl->ColliderResized(collider); }

}  // namespace engine
