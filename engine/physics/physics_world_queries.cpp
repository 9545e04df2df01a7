// PhysicsWorld: sphere overlaps and ray casts against the world as it is now.
#include <bit>

#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigid_body.h"

namespace engine {
using namespace physics_detail;

namespace {

// Fills the result when the two shapes touch or overlap.
struct OverlapResult : btManifoldResult {
  bool hit = false;
  OverlapResult(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b)
      : btManifoldResult(a, b) {
    m_closestPointDistanceThreshold = 0.0f;
  }
  void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
    if (depth <= 0.0f) hit = true;
  }
};

}  // namespace

struct PhysicsWorld::Impl::RayCallback : btCollisionWorld::RayResultCallback {
  const Impl* impl = nullptr;
  std::uint32_t mask = 0;
  bool hitTriggers = false;
  Collider* collider = nullptr;
  btVector3 normal{0, 0, 0};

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
    const int index = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : 0;
    const ColliderRecord* rec = RecordFor(obj, obj->getUserIndex() == KIND_BODY ? index : -1);
    if (!rec || !impl->Accepts(*rec, mask, hitTriggers)) return m_closestHitFraction;
    m_closestHitFraction = result.m_hitFraction;
    m_collisionObject = obj;
    collider = rec->collider;
    normal = normalInWorldSpace ? result.m_hitNormalLocal
                                : obj->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    return result.m_hitFraction;
  }
};

// Queries see the world as it is now: structure, bodies, and the standalone colliders they can find.
void PhysicsWorld::Impl::PrepareQuery(std::uint32_t mask) {
  // Flush(false) does nothing without a structural change or a new layer matrix: asked here, inline.
  if (structureDirty || Physics::LayerMatrixRevision() != layerRevision) Flush(false);
  // Between two sphere queries of a flock nothing a body is made of moves: the look would change
  // nothing.
  if (!BodiesKept()) SyncBodies(0.0f, false);
  SyncStandalone(mask);
}

bool PhysicsWorld::Impl::Overlaps(const btCollisionShape* a, const btTransform& ta, const btCollisionShape* b,
                                  const btTransform& tb) {
  if (a->getShapeType() == SPHERE_SHAPE_PROXYTYPE && b->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    // Bullet's sphere-sphere test, written out: the same sums without building a contact manifold
    // (a flock asks this for every neighbour of every bird).
    const btVector3 diff = ta.getOrigin() - tb.getOrigin();
    const btScalar len = diff.length();
    const btScalar reach =
        static_cast<const btSphereShape*>(a)->getRadius() + static_cast<const btSphereShape*>(b)->getRadius();
    return !(len > reach) && len - reach <= 0.0f;
  }
  // Probe objects stand in for the real ones: always awake, so sleeping bodies are still tested.
  probeA.setCollisionShape(const_cast<btCollisionShape*>(a));
  probeB.setCollisionShape(const_cast<btCollisionShape*>(b));
  btCollisionObjectWrapper wa(nullptr, a, &probeA, ta, -1, -1);
  btCollisionObjectWrapper wb(nullptr, b, &probeB, tb, -1, -1);
  btCollisionAlgorithm* algorithm = dispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
  if (!algorithm) return false;
  OverlapResult result(&wa, &wb);
  algorithm->processCollision(&wa, &wb, world.getDispatchInfo(), &result);
  algorithm->~btCollisionAlgorithm();
  dispatcher.freeCollisionAlgorithm(algorithm);
  return result.hit;
}

bool PhysicsWorld::Impl::Accepts(const ColliderRecord& rec, std::uint32_t mask, bool includeTriggers) const {
  return rec.collider && rec.shape && (mask & LayerBit(rec.layer)) && (includeTriggers || !rec.trigger);
}

int PhysicsWorld::Impl::OverlapSphere(const Vector3& centre, float radius, std::uint32_t mask,
                                      std::vector<Collider*>& out, bool includeTriggers) {
  out.clear();
  if (!(radius >= 0.0f) || !std::isfinite(radius) || mask == 0) return 0;
  PrepareQuery(mask);
  hits.clear();
  querySphere.setUnscaledRadius(std::max(radius, MIN_SIZE));
  const btTransform pose(btMatrix3x3::getIdentity(), ToBt(centre));  // as from the unit quaternion
  const btVector3 extent(radius, radius, radius);
  const btVector3 min = ToBt(centre) - extent;
  const btVector3 max = ToBt(centre) + extent;
  // Bodies are few: each is looked at as the tree would, by its leaf's bounds, then child by child.
  const btDbvtVolume volume = btDbvtVolume::FromMM(min, max);
  for (const auto& owned : bodies) {
    const BodyRecord& br = *owned;
    if (!br.body || !br.inWorld) continue;
    const auto* proxy = static_cast<const btDbvtProxy*>(br.rb->getBroadphaseHandle());
    if (!proxy || !proxy->leaf || !Intersect(volume, proxy->leaf->volume)) continue;
    const btCollisionObject* obj = br.rb.get();
    for (std::size_t i = 0; i < br.children.size(); ++i) {
      const ColliderRecord& child = *br.children[i];
      if (!Accepts(child, mask, includeTriggers)) continue;
      const btTransform childPose =
          obj->getWorldTransform() * br.compound->getChildTransform(static_cast<int>(i));
      btVector3 cmin;
      btVector3 cmax;
      child.shape->getAabb(childPose, cmin, cmax);
      if (!TestAabbAgainstAabb2(cmin, cmax, min, max)) continue;
      if (Overlaps(&querySphere, pose, child.shape.get(), childPose)) AddHit(child.collider);
    }
  }
  const btScalar queryRadius = querySphere.getRadius();
  const std::array<float, 3> qmin = {min.x(), min.y(), min.z()};
  const std::array<float, 3> qmax = {max.x(), max.y(), max.z()};
  // Finds on one layer alone (a flock's) are marked by their rank there in a bit set and read out in id
  // order, instead of being sorted.
  const int soleLayer = hits.empty() ? grid.SoleLayer(mask) : -1;
  const std::span<void* const> byRank = soleLayer >= 0 ? grid.Ranked(soleLayer) : std::span<void* const>{};
  const bool ranked = !byRank.empty();
  const std::size_t words = ranked ? (byRank.size() + 63) / 64 : 0;
  if (hitBits.size() < words) hitBits.resize(words, 0);  // only after the layer grew
  std::uint64_t* bits = hitBits.data();
  std::size_t marked = 0;
  grid.Query(mask, qmin, qmax, [&](const QueryGrid::Item& item) {
    // As ints: which candidates pass is random from one to the next, so a branch on it mispredicts.
    int in = static_cast<int>(includeTriggers || !item.trigger) & static_cast<int>(item.handle != nullptr);
    if (item.radius >= 0.0f) {
      // Overlaps' sphere pair on the copies: the same inputs, so the same answer, and the collider
      // and its id from the grid too (a removed collider leaves the grid at once).
      const btVector3 diff = pose.getOrigin() - btVector3(item.centre[0], item.centre[1], item.centre[2]);
      const btScalar len = diff.length();
      const btScalar reach = queryRadius + item.radius;
      in &= static_cast<int>(!(len > reach)) & static_cast<int>(len - reach <= 0.0f);
    } else if (in != 0) {
      in = static_cast<int>(OverlapsItem(item, pose, mask, includeTriggers));
    }
    if (ranked) {
      const auto rank = static_cast<unsigned>(item.rank);
      bits[rank / 64] |= static_cast<std::uint64_t>(in) << (rank % 64);
      marked += static_cast<std::size_t>(in);
    } else if (in != 0) {
      hits.push_back({item.id, static_cast<Collider*>(item.handle)});
    }
  });
  if (!ranked) {
    SortHits(out);
    return static_cast<int>(out.size());
  }
  out.resize(marked);  // within the capacity a flock's queries have grown it to
  // One loop over the finds, so its one exit is all there is to mispredict; a layer of up to 64 (a
  // level's flock) never moves to a second word.
  std::size_t word = 0;
  std::uint64_t w = bits[0];
  for (std::size_t next = 0; next < marked; ++next) {
    while (w == 0 && word + 1 < words) w = bits[++word];
    if (w == 0) {  // fewer marks than finds: an item visited twice, which the grid never does
      out.resize(next);
      break;
    }
    out[next] = static_cast<Collider*>(byRank[word * 64 + static_cast<std::size_t>(std::countr_zero(w))]);
    w &= w - 1;
  }
  // The words read are cleared for the next query; a level's flock has one, not worth a call.
  bits[0] = 0;
  for (std::size_t i = 1; i < std::min(word + 1, words); ++i) bits[i] = 0;
  return static_cast<int>(out.size());
}

// A grid item that is not a sphere, against the query's sphere: Bullet's test on its shape. Its handle is
// its record's collider (a removed collider leaves the grid at once).
bool PhysicsWorld::Impl::OverlapsItem(const QueryGrid::Item& item, const btTransform& pose,
                                      std::uint32_t mask, bool includeTriggers) {
  const ColliderRecord& rec = *static_cast<const ColliderRecord*>(item.owner);
  return Accepts(rec, mask, includeTriggers) &&
         Overlaps(&querySphere, pose, rec.shape.get(), rec.object->getWorldTransform());
}

// Ids are unique, so any sort gives the same order; a flock's few results take an insertion sort.
void PhysicsWorld::Impl::SortHits(std::vector<Collider*>& out) {
  const auto byId = [](const Hit& a, const Hit& b) { return a.id < b.id; };
  if (hits.size() > 16) {
    std::sort(hits.begin(), hits.end(), byId);
  } else {
    for (std::size_t i = 1; i < hits.size(); ++i) {
      const Hit h = hits[i];
      std::size_t j = i;
      for (; j > 0 && byId(h, hits[j - 1]); --j) hits[j] = hits[j - 1];
      hits[j] = h;
    }
  }
  out.resize(hits.size());  // within the capacity a flock's queries have grown it to
  for (std::size_t i = 0; i < hits.size(); ++i) out[i] = hits[i].collider;
}

namespace {

constexpr std::size_t RAY_SEGMENTS_KEPT = 64;
constexpr float NEAREST_SLACK = 0.01f;
constexpr float NEAREST_SLACK_RELATIVE = 1e-5f;

// A ray as Raycast takes it, made into the segment it casts; false when there is nothing to cast.
bool RaySegment(const Vector3& direction, float maxDistance, Vector3& dir, float& distance) {
  const float length = glm::length(direction);
  if (!(length > 1e-6f) || !(maxDistance > 0.0f)) return false;
  distance = std::min(maxDistance, 1e6f);
  dir = direction / length;
  return true;
}

}  // namespace

bool PhysicsWorld::Impl::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                 std::uint32_t mask, RaycastHit& hit, bool hitTriggers,
                                 const RigidBody* passThrough, bool shortcuts) {
  hit = RaycastHit{};
  Vector3 dir{0.0f};
  float distance = 0.0f;
  if (!RaySegment(direction, maxDistance, dir, distance) || mask == 0) return false;
  PrepareQuery(mask);
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + dir * distance);
  GatherRayCandidates({std::min(from.x(), to.x()), std::min(from.y(), to.y()), std::min(from.z(), to.z())},
                      {std::max(from.x(), to.x()), std::max(from.y(), to.y()), std::max(from.z(), to.z())},
                      mask, hitTriggers);
  return CastRay(origin, dir, distance, mask, hitTriggers, hit, passThrough, shortcuts);
}

bool PhysicsWorld::Impl::CastRay(const Vector3& origin, const Vector3& dir, float distance,
                                 std::uint32_t mask, bool hitTriggers, RaycastHit& hit,
                                 const RigidBody* passThrough, bool shortcuts, float before,
                                 float* fraction) {
  RayCallback callback;
  callback.impl = this;
  callback.mask = mask;
  callback.hitTriggers = hitTriggers;
  // Every per-collider test only compares its own answer with the nearest so far, so starting from a
  // nearer one leaves the hits before it as they are.
  callback.m_closestHitFraction = before;
  CastGathered(ToBt(origin), ToBt(origin + dir * distance), callback, passThrough, shortcuts);
  if (!callback.collider) return false;
  hit.collider = callback.collider;
  hit.rigidBody = callback.collider->AttachedRigidBody();
  hit.distance = callback.m_closestHitFraction * distance;
  hit.point = origin + dir * hit.distance;
  hit.normal = glm::normalize(FromBt(callback.normal));
  if (fraction) *fraction = callback.m_closestHitFraction;
  return true;
}

// The candidates are gathered once, within the bounds of all the segments together.
int PhysicsWorld::Impl::RaycastBatch(std::span<const Physics::Ray> rays, std::uint32_t mask,
                                     std::span<RaycastHit> out, bool hitTriggers,
                                     const RigidBody* passThrough) {
  const std::size_t n = std::min(rays.size(), out.size());
  std::array<float, 3> min = {INFINITY, INFINITY, INFINITY};
  std::array<float, 3> max = {-INFINITY, -INFINITY, -INFINITY};
  bool any = false;
  // Room for a level's batches from the first, so none grows it in flight.
  if (raySegments.capacity() < RAY_SEGMENTS_KEPT) raySegments.reserve(RAY_SEGMENTS_KEPT);
  raySegments.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    out[i] = RaycastHit{};
    const Physics::Ray& ray = rays[i];
    RaySegmentOf& segment = raySegments[i];
    segment.cast = RaySegment(ray.direction, ray.maxDistance, segment.dir, segment.distance);
    if (!segment.cast) continue;
    const Vector3 end = ray.origin + segment.dir * segment.distance;
    for (int a = 0; a < 3; ++a) {
      const auto k = static_cast<std::size_t>(a);
      min[k] = std::min({min[k], ray.origin[a], end[a]});
      max[k] = std::max({max[k], ray.origin[a], end[a]});
    }
    any = true;
  }
  if (!any || mask == 0) return 0;
  PrepareQuery(mask);
  GatherRayCandidates(min, max, mask, hitTriggers);
  int count = 0;
  // The nearest-only group's nearest hit so far: its distance, and its fraction of its segment's length.
  float nearest = INFINITY;
  float nearestFraction = 1.0f;
  float nearestLength = -1.0f;
  for (std::size_t i = 0; i < n; ++i) {
    const Physics::Ray& ray = rays[i];
    const RaySegmentOf& segment = raySegments[i];
    if (!segment.cast) continue;
    const Vector3& dir = segment.dir;
    const float distance = segment.distance;
    float before = 1.0f;
    if (ray.nearestOnly && nearest < INFINITY) {
      // A segment as long: a hit at the same fraction or beyond is no nearer, bit for bit. Otherwise a
      // centimetre and a hundred-thousandth beyond the nearest, far more than the distances' rounding.
      before = distance == nearestLength
                   ? nearestFraction
                   : std::min(1.0f, (nearest + NEAREST_SLACK + NEAREST_SLACK_RELATIVE * nearest) / distance);
    }
    float fraction = 1.0f;
    if (!CastRay(ray.origin, dir, distance, mask, hitTriggers, out[i], passThrough, true, before, &fraction))
      continue;
    ++count;
    if (ray.nearestOnly && out[i].distance < nearest) {
      nearest = out[i].distance;
      nearestFraction = fraction;
      nearestLength = distance;
    }
  }
  return count;
}
}  // namespace engine
