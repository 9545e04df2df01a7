// The physics world's shared state: the records it keeps for bodies and colliders, the Bullet objects
// and the buffers the step reuses. Private to engine/physics: each concern of PhysicsWorld::Impl lives in
// a source of its own (physics_world_build, _step, _contacts, _queries) and they all share this layout.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/query_grid.h"
#include "engine/physics/stepped_world.h"

namespace engine {

class Mesh;
class Object;

namespace physics_detail {

constexpr int KIND_STANDALONE = 1;
constexpr int KIND_BODY = 2;
constexpr float MIN_SIZE = 1e-4f;
constexpr float SLEEP_LINEAR = 0.2f;
constexpr float SLEEP_ANGULAR = 0.2f;

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform MakeTransform(const Vector3& p, const Quaternion& q) {
  return btTransform(ToBt(q), ToBt(p));
}

inline std::uint32_t LayerBit(int layer) { return 1u << static_cast<unsigned>(std::clamp(layer, 0, 31)); }
inline bool LayersCollide(int a, int b) { return (Physics::LayerCollisionMask(a) & LayerBit(b)) != 0; }

inline bool Finite(const btVector3& v) {
  return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}
inline bool Finite(const btTransform& t) {
  const btMatrix3x3& m = t.getBasis();
  return Finite(t.getOrigin()) && Finite(m[0]) && Finite(m[1]) && Finite(m[2]);
}

inline std::uint64_t PairKey(const Collider* a, const Collider* b) {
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
void ReadParams(const Collider& c, ShapeParams& out);

}  // namespace physics_detail

struct PhysicsWorld::Impl {
  using ShapeParams = physics_detail::ShapeParams;

  struct BodyRecord;
  struct ColliderRecord;

  // Hears the writes to one collider-carrying transform (and to its ancestors) and queues its
  // colliders for the next query, once until that query has run.
  struct TransformNode final : Transform::Observer {
    Impl* impl = nullptr;
    Transform* transform = nullptr;  // null once its last collider left
    std::vector<ColliderRecord*> records;
    bool queued = false;
    bool carriesBody = false;  // once a part of a watched body: any write may move that body
    void TransformChanged(Transform&) override {
      // Before the queue check: a node still queued from before the bodies' last look moves them again.
      if (carriesBody) impl->bodyTouched = true;
      if (queued) return;
      queued = true;
      impl->movedNodes.push_back(this);
    }
  };

  struct ColliderRecord {
    // What the step and a re-pose read first, together: the first two cache lines.
    Collider* collider = nullptr;          // null once the component left the world
    const Transform* transform = nullptr;  // the collider's object's, cached: read every step
    std::uint64_t transformVersion = ~std::uint64_t{0};
    bool placed = false;
    bool inCompound = false;
    bool trigger = false;
    bool inWorld = false;  // standalone object added to the Bullet world
    bool hasShape = false;
    bool posed = false;
    bool leafStale = false;     // its leaf in Bullet's tree lags `bounds`
    bool resizeQueued = false;  // on `resized` until the next query or step
    int layer = 0;
    int watchIndex = -1;            // its entry in the layer index, while that is current
    int gridItem = -1;              // its entry in its layer's grid, while in the Bullet world
    TransformNode* node = nullptr;  // null when another observer holds the transform: scanned instead
    // What the standalone object's pose was last computed from: the transform's own values, its
    // centre and its parent chain's version.
    const Transform* posedParent = nullptr;
    std::uint64_t posedParentVersion = 0;
    Vector3 posedLocalPosition{0.0f};
    Quaternion posedLocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 posedLocalScale{1.0f};
    Vector3 posedCentre{0.0f};
    ShapeParams params;
    const Transform* parent = nullptr;  // its parent when placed, to notice re-parenting
    BodyRecord* body = nullptr;         // the body it is part of (solid) or rides on (trigger)
    bool warned = false;
    Vector3 lossyScale{1.0f};  // signed, as last read
    // Its broadphase bounds as the grid, the rays and the trigger pass read them. A trigger without a
    // body is looked for in Bullet's tree only by triggers riding on bodies, so its leaf there follows
    // these bounds only when a step with such riders is about to look.
    btVector3 boundsMin{0.0f, 0.0f, 0.0f};
    btVector3 boundsMax{0.0f, 0.0f, 0.0f};
    // The standalone object's pose as last given to Bullet, before it became a btTransform.
    Vector3 posedAt{0.0f};
    Quaternion posedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::unique_ptr<btCollisionShape> shape;  // what the world uses (scaled wrapper for meshes)
    std::unique_ptr<btCollisionObject> object;
    btCollisionWorld* home = nullptr;  // the world `object` was added to, while `inWorld`
    // Mesh and terrain data owned here, so asset edits never pull memory from under Bullet.
    std::vector<float> vertexData;
    std::vector<int> indexData;
    std::vector<float> heightData;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::unique_ptr<btBvhTriangleMeshShape> meshShape;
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
    bool compoundDirty = true;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rb;
    std::vector<ColliderRecord*> children;  // solid colliders, in compound child order
    std::uint64_t transformVersion = ~std::uint64_t{0};
    Vector3 scaledCom{0.0f};
    int group = 0;
    int mask = 0;
    // Settings as last applied.
    float mass = 1.0f;
    bool kinematic = false;
    bool useGravity = true;
    bool neverSleep = false;
    Vector3 com{0.0f};
    Vector3 preVelocity{0.0f};
    // Its frame when it was last seen with finite values: where a step that went non-finite puts it back.
    btTransform lastFinite{btTransform::getIdentity()};
    bool warnedNonFinite = false;
  };

  struct PointEntry {
    std::uint64_t key = 0;
    Collider* first = nullptr;
    Collider* second = nullptr;
    Vector3 pointOnFirst{0.0f};
    Vector3 pointOnSecond{0.0f};
    Vector3 normalToFirst{0.0f};
    float separation = 0.0f;
    float impulse = 0.0f;
  };

  struct PairEntry {
    std::uint64_t key = 0;
    bool trigger = false;
    Collider* first = nullptr;  // lower instance id
    Collider* second = nullptr;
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
      if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
          !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) {
        return false;
      }
      return impl->WantsPair(static_cast<const btCollisionObject*>(p0->m_clientObject),
                             static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
  };

  explicit Impl(PhysicsWorld& owner);
  ~Impl();
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // Registration (physics_world.cpp).
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void ColliderResized(Collider& c);
  void AddBody(RigidBody& b);
  void RemoveBody(RigidBody& b);

  // Shapes and bodies from colliders, and the structure of the Bullet world (physics_world_build.cpp).
  struct Home {
    BodyRecord* body = nullptr;
    bool inCompound = false;
  };
  static btTransform StandalonePose(const Collider& c, const ShapeParams& params);
  static btTransform BodyFrame(const BodyRecord& br);
  bool BuildShape(ColliderRecord& rec);
  bool BuildMesh(ColliderRecord& rec);
  bool BuildTerrain(ColliderRecord& rec);
  void WarnOnce(ColliderRecord& rec, const char* what);
  Home HomeOf(const Collider& c) const;
  void AddStandaloneToWorld(ColliderRecord& rec);
  void RemoveStandaloneFromWorld(ColliderRecord& rec);
  void Place(ColliderRecord& rec, const Home& h);
  void Unplace(ColliderRecord& rec);
  void ComputeFilter(BodyRecord& br, int& group, int& mask) const;
  void AddBodyToWorld(BodyRecord& br);
  void RemoveBodyFromWorld(BodyRecord& br);
  void UpdateMass(BodyRecord& br);
  void ApplySettings(BodyRecord& br);
  void RebuildCompound(BodyRecord& br);
  void CreateBody(BodyRecord& br);
  void Flush(bool checkEveryCollider);
  bool TriggerFlagsChanged();

  // The step, and poses between transforms and Bullet (physics_world_step.cpp).
  void Step(float dt);
  void Observe(ColliderRecord& rec, Transform& t);
  void Unobserve(ColliderRecord& rec);
  void SyncMoved();
  void ForgetMoved();
  void PurgeDeadNodes();
  // inputsChanged: the caller found the pose's inputs changed, so they need not be compared again.
  static bool PoseStandalone(ColliderRecord& rec, bool inputsChanged = false);
  static inline bool PoseInputsKept(const ColliderRecord& rec, const Vector3& centre);
  // Inline and defined in physics_world_step.cpp, their only user, so that a query's per-collider loops
  // inline them.
  static inline bool ParamsChanged(const Collider& c, const ShapeParams& p);
  static inline bool DimsChanged(const Collider& c, ColliderShape kind, const Vector3& dims);
  static inline bool RefreshParams(ColliderRecord& rec, bool& shapeChanged);
  static QueryGrid::Entry GridEntry(const ColliderRecord& rec);
  void GridInsert(ColliderRecord& rec);
  void GridMoved(const ColliderRecord& rec);
  void GridRemove(ColliderRecord& rec);
  void SyncBodies(float dt, bool stepping);
  // Whether a query's look at the bodies would find nothing to do: the last look left every body
  // watched (each of its parts a sized box, sphere or capsule whose transform this world's node hears,
  // so any move of the body or a part raises `bodyTouched`), and since then no such write, no size
  // change anywhere and no change of a centre of mass happened. Inline: every sphere query asks.
  bool BodiesKept() const { return bodiesWatched && !bodyTouched && resized.empty() && CentresKept(); }
  bool CentresKept() const;
  static bool BodyWatched(const BodyRecord& br);
  void SyncChildren(BodyRecord& br);
  void ApplyForces(BodyRecord& br, float dt);
  void SyncStandalone(std::uint32_t mask);
  void SyncStandalone(ColliderRecord& rec);
  bool MoveSphereTrigger(ColliderRecord& rec);
  void MoveBounds(ColliderRecord& rec);
  void SphereTriggerBounds(ColliderRecord& rec);
  void LagLeaf(ColliderRecord& rec);
  void UpdateStaleLeaves(std::uint32_t mask);
  void Remember(const ColliderRecord& rec);
  void RebuildLayerIndex();
  void WriteBack(float dt);
  void NoteFrame(BodyRecord& br, const btTransform& frame);
  void RestoreFinite(BodyRecord& br);
  bool KeepsFiniteTarget(BodyRecord& br);

  // Contacts and triggers: found, diffed against the last step and delivered (physics_world_contacts.cpp).
  enum class Role { StaticSolid, Trigger, Dynamic, Kinematic };
  struct Side {
    Role role;
    const BodyRecord* body;
  };
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                           const btDispatcherInfo& info);
  static Side Classify(const btCollisionObject* o);
  bool WantsPair(const btCollisionObject* a, const btCollisionObject* b) const;
  static ColliderRecord* RecordFor(const btCollisionObject* o, int index);
  static Vector3 VelocityOf(const ColliderRecord& rec);
  void CollectContacts();
  void TreeQuery(const btVector3& min, const btVector3& max);
  void AddTriggerPair(Collider* a, Collider* b);
  void RebuildStepLists();
  void CollectTriggers();
  void TestTriggerCandidates(ColliderRecord& rec);
  bool Meet(const btCollisionShape* trigger, const btTransform& triggerPose, const btCollisionShape* other,
            const btTransform& otherPose);
  void Diff();
  void CollectRecipients(const Collider& side, std::vector<Component*>& out) const;
  void DeliverSide(const PendingEvent& ev, bool firstSide, std::vector<Component*>& to, Collision& record);
  void Deliver();
  void ColliderDestroyed(Collider& c);

  // Queries (physics_world_queries.cpp).
  void PrepareQuery(std::uint32_t mask);
  bool Accepts(const ColliderRecord& rec, std::uint32_t mask, bool includeTriggers) const;
  bool Overlaps(const btCollisionShape* a, const btTransform& ta, const btCollisionShape* b,
                const btTransform& tb);
  int OverlapSphere(const Vector3& centre, float radius, std::uint32_t mask, std::vector<Collider*>& out,
                    bool includeTriggers);
  struct Hit {
    std::uint32_t id = 0;
    Collider* collider = nullptr;
  };
  void AddHit(Collider* c) { hits.push_back({c->InstanceId(), c}); }
  bool OverlapsItem(const QueryGrid::Item& item, const btTransform& pose, std::uint32_t mask,
                    bool includeTriggers);
  void SortHits(std::vector<Collider*>& out);
  struct RayCallback;
  // `passThrough`: a body the rays do not see; `shortcuts` false: Bullet's own test on every candidate
  // (ReferenceRaycast).
  bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t mask,
               RaycastHit& hit, bool hitTriggers, const RigidBody* passThrough, bool shortcuts = true);
  // `before`: only a hit at a smaller fraction of the segment is reported (the segment stays the same);
  // the hit's fraction into `fraction`.
  bool CastRay(const Vector3& origin, const Vector3& dir, float distance, std::uint32_t mask,
               bool hitTriggers, RaycastHit& hit, const RigidBody* passThrough, bool shortcuts = true,
               float before = 1.0f, float* fraction = nullptr);
  int RaycastBatch(std::span<const Physics::Ray> rays, std::uint32_t mask, std::span<RaycastHit> out,
                   bool hitTriggers, const RigidBody* passThrough);
  // Rays' candidates without Bullet's broadphase trees (physics_world_rays.cpp): the colliders whose
  // bounds meet a box, gathered once, then for each ray those whose bounds its segment enters, tested
  // on their shapes nearest first.
  struct RayCandidate {
    btCollisionObject* object = nullptr;
    std::array<float, 3> min{};
    std::array<float, 3> max{};
  };
  struct RayEntry {
    int candidate = 0;
    float enter = 0.0f;  // where the segment enters the candidate's bounds, 0..1
  };
  void GatherRayCandidates(const std::array<float, 3>& min, const std::array<float, 3>& max,
                           std::uint32_t mask, bool hitTriggers);
  void CastGathered(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& callback,
                    const RigidBody* passThrough, bool shortcuts);
  static bool PassesThrough(const btCollisionObject& object, const RigidBody* body);

  // ---- state ----------------------------------------------------------------------------------

  PhysicsWorld& self;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  physics_detail::SteppedWorld world;
  // Triggers without a body live in a collision world of their own that is never stepped: Bullet's
  // step would only walk them (bounds, islands, kinematic state) and pair them with the bodies for
  // nothing, as the trigger pass tests shapes itself. Their leaves there may lag (MoveBounds,
  // UpdateStaleLeaves) until a trigger riding on a body walks the tree.
  btDbvtBroadphase triggerBroadphase;
  btCollisionWorld triggerWorld;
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
  std::uint32_t staleLeafLayers = 0;  // layers holding a collider with `leafStale`
  QueryGrid grid;                     // the standalone colliders in the Bullet world, for sphere queries
  // One node per transform that carries colliders; the moved ones queue themselves for the next query.
  std::vector<std::unique_ptr<TransformNode>> nodes;
  std::vector<TransformNode*> movedNodes;
  std::vector<ColliderRecord*> resized;  // colliders whose size setters ran since the last look
  bool deadNodes = false;
  bool layerIndexDirty = true;
  bool structureDirty = false;
  // The last look at the bodies left each in step with its transform and parts, and each can be
  // heard moving (BodiesKept); cleared by any structural change.
  bool bodiesWatched = false;
  bool bodyTouched = false;  // a node carrying a body's part heard a write since that look
  std::uint64_t layerRevision = 0;
  std::uint64_t parentRevision = 0;  // Transform::ParentRevision() at the last full look
  std::uint64_t layerWrites = 0;     // SceneObject::LayerRevision() at the last full look
  // The colliders with records and the trigger flag each was placed with, for the step's look.
  struct TriggerWatch {
    const Collider* collider = nullptr;
    bool trigger = false;
  };
  std::vector<TriggerWatch> triggerWatch;
  bool triggerWatchDirty = true;
  std::uint64_t steps = 0;
  bool unloading = false;
  std::uint64_t sceneEpoch = 0;

  // Buffers reused every step and query.
  std::vector<PointEntry> points;
  std::vector<PairEntry> current;
  std::vector<PairEntry> open;
  std::vector<PendingEvent> events;
  std::vector<PendingEvent> ends;
  std::vector<PendingEvent> destroyed;
  std::vector<Component*> recipients;
  std::vector<Component*> destroyRecipients;
  std::vector<btBroadphaseProxy*> candidates;
  std::vector<Hit> hits;                   // a sphere query's, with the ids they are sorted by
  std::vector<std::uint64_t> hitBits;      // a sphere query's finds on one layer, by rank; zero between
  std::vector<btBroadphaseProxy*> riders;  // the triggers riding on bodies, gathered each step
  // What a static trigger can meet, gathered once a step: the bodies' and the riders' leaves.
  struct Reach {
    btBroadphaseProxy* proxy = nullptr;
    btDbvtVolume volume;
  };
  std::vector<Reach> triggerReach;
  // The placed records on a body and the placed triggers without one, in `colliders` order, kept
  // between structural changes (Place, Unplace) instead of walking every record twice a step.
  std::vector<ColliderRecord*> bodyRecords;
  std::vector<ColliderRecord*> staticTriggers;
  bool stepListsDirty = true;
  std::vector<RayCandidate> rayCandidates;
  // The same candidates' bounds, one array per side and axis (min x, y, z, max x, y, z), and which of
  // them a segment's own box meets: the pass over every candidate of every ray, in vector lanes.
  std::array<std::vector<float>, 6> rayBounds;
  std::vector<std::int32_t> rayMeets;
  std::vector<RayEntry> rayEntries;
  // Each ray's unit direction and length in a batch, worked out once.
  struct RaySegmentOf {
    Vector3 dir{0.0f};
    float distance = 0.0f;
    bool cast = false;
  };
  std::vector<RaySegmentOf> raySegments;
  btNodeStack stack;
  Collision scratch;
  Collision destroyScratch;
};

}  // namespace engine
