// PhysicsWorld: the candidates of ray casts found from the world's own records, nearest first.
#include <utility>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/physics_world_impl.h"
#include "engine/physics/terrain_shape.h"

namespace engine {
using namespace physics_detail;

namespace {

// Bounds pushed out a little, so rounding in the slab test never drops a collider whose surface the ray
// just touches: the exact test on the shape decides.
constexpr float BOUNDS_SLACK = 1e-3f;
constexpr float BOUNDS_SLACK_RELATIVE = 1e-5f;

float Looser(float x, float by) { return x + by * (BOUNDS_SLACK + BOUNDS_SLACK_RELATIVE * std::fabs(x)); }

// Bounds loosened once, when gathered, for every ray of a batch.
void Loosen(std::array<float, 3>& min, std::array<float, 3>& max) {
  for (std::size_t i = 0; i < 3; ++i) {
    min[i] = Looser(min[i], -1.0f);
    max[i] = Looser(max[i], 1.0f);
  }
}

// Where along the segment from + t (to - from), t in [0, 1], it enters the (loosened) box; false when
// it misses. The axes the segment does not move along are looked at first: for a ray straight down
// that is all the test a box beside it needs.
bool Enters(const btVector3& from, const btVector3& delta, const std::array<float, 3>& min,
            const std::array<float, 3>& max, float& enter) {
  for (int i = 0; i < 3; ++i) {
    const auto axis = static_cast<std::size_t>(i);
    if (delta[i] == 0.0f && (from[i] < min[axis] || from[i] > max[axis])) return false;
  }
  float t0 = 0.0f;
  float t1 = 1.0f;
  for (int i = 0; i < 3; ++i) {
    const float d = delta[i];
    if (d == 0.0f) continue;
    const auto axis = static_cast<std::size_t>(i);
    float a = (min[axis] - from[i]) / d;
    float b = (max[axis] - from[i]) / d;
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (!(t0 <= t1)) return false;
  }
  enter = t0;
  return true;
}

// What Bullet's world ray test hands a terrain's triangles to: their hits go to the world's callback
// with the normal in world space.
struct TerrainRayCallback : btTriangleRaycastCallback {
  btCollisionWorld::RayResultCallback* result = nullptr;
  const btCollisionObject* object = nullptr;
  btTransform pose;

  TerrainRayCallback(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& r,
                     const btCollisionObject* o, const btTransform& p)
      : btTriangleRaycastCallback(from, to, r.m_flags), result(&r), object(o), pose(p) {}

  btScalar reportHit(const btVector3& hitNormalLocal, btScalar hitFraction, int partId,
                     int triangleIndex) override {
    btCollisionWorld::LocalShapeInfo info;
    info.m_shapePart = partId;
    info.m_triangleIndex = triangleIndex;
    const btVector3 normal = pose.getBasis() * hitNormalLocal;
    btCollisionWorld::LocalRayResult ray(object, &info, normal, hitFraction);
    return result->addSingleResult(ray, true);
  }
};

// A terrain's answer to a segment straight down, as the world's ray test would give it, without the
// shape's general walk: the same local segment, the one cell under it, its two triangles.
bool TerrainRayDown(const btVector3& from, const btVector3& to, const btCollisionObject& object,
                    btCollisionWorld::RayResultCallback& callback) {
  const auto* terrain = static_cast<const TerrainShape*>(object.getCollisionShape());
  const btTransform& pose = object.getWorldTransform();
  if (!terrain->Plain() || !(pose.getBasis() == btMatrix3x3::getIdentity())) return false;
  const btTransform toLocal = pose.inverse();
  const btVector3 fromLocal = toLocal * from;
  const btVector3 toLocal2 = toLocal * to;
  TerrainRayCallback triangles(fromLocal, toLocal2, callback, &object, pose);
  triangles.m_hitFraction = callback.m_closestHitFraction;
  terrain->RayDown(triangles, fromLocal);
  return true;
}

}  // namespace

// What Bullet's broadphase would offer a ray within the box: every body and every standalone collider
// on the mask's layers (triggers only when asked for) whose bounds meet it. The tree cannot skip layers
// or triggers, and walks every box the whole segment meets; the layers' grid skips both.
void PhysicsWorld::Impl::GatherRayCandidates(const std::array<float, 3>& min, const std::array<float, 3>& max,
                                             std::uint32_t mask, bool hitTriggers) {
  rayCandidates.clear();
  for (const auto& owned : bodies) {
    const BodyRecord& br = *owned;
    if (!br.body || !br.inWorld || !br.rb) continue;
    const btBroadphaseProxy* proxy = br.rb->getBroadphaseHandle();
    if (!proxy) continue;
    RayCandidate& c = rayCandidates.emplace_back();
    c.object = br.rb.get();
    for (int i = 0; i < 3; ++i) {
      c.min[static_cast<std::size_t>(i)] = proxy->m_aabbMin[i];
      c.max[static_cast<std::size_t>(i)] = proxy->m_aabbMax[i];
    }
    Loosen(c.min, c.max);
  }
  grid.Query(mask, min, max, [&](const QueryGrid::Item& item) {
    if (item.trigger && !hitTriggers) return;
    const auto& rec = *static_cast<const ColliderRecord*>(item.owner);
    if (!rec.object) return;
    RayCandidate& c = rayCandidates.emplace_back();
    c.object = rec.object.get();
    c.min = item.box.min;
    c.max = item.box.max;
    Loosen(c.min, c.max);
  });
}

// As Bullet's world ray test, with the same exact test per collider (its filter first). Taken nearest
// box first, a candidate whose box starts beyond the nearest hit so far cannot give a nearer one, so the
// rest are left.
void PhysicsWorld::Impl::CastGathered(const btVector3& from, const btVector3& to,
                                      btCollisionWorld::RayResultCallback& callback) {
  rayEntries.clear();
  // A segment that is not all numbers meets nothing.
  if (!Finite(from) || !Finite(to)) return;
  const btVector3 delta = to - from;
  float enter = 0.0f;
  for (std::size_t i = 0; i < rayCandidates.size(); ++i) {
    const RayCandidate& c = rayCandidates[i];
    if (Enters(from, delta, c.min, c.max, enter)) rayEntries.push_back({static_cast<int>(i), enter});
  }
  // Few entries: an insertion sort, which also keeps equal ones in the order found.
  for (std::size_t i = 1; i < rayEntries.size(); ++i) {
    const RayEntry e = rayEntries[i];
    std::size_t j = i;
    for (; j > 0 && e.enter < rayEntries[j - 1].enter; --j) rayEntries[j] = rayEntries[j - 1];
    rayEntries[j] = e;
  }
  // Straight down: both ends in one column, so a terrain's walk visits the one cell under it.
  const bool vertical = delta.x() == 0.0f && delta.z() == 0.0f && delta.y() < 0.0f;
  const btTransform fromPose(btQuaternion::getIdentity(), from);
  const btTransform toPose(btQuaternion::getIdentity(), to);
  for (const RayEntry& e : rayEntries) {
    if (!(e.enter < callback.m_closestHitFraction)) break;
    btCollisionObject* object = rayCandidates[static_cast<std::size_t>(e.candidate)].object;
    if (!callback.needsCollision(object->getBroadphaseHandle())) continue;
    if (vertical && object->getCollisionShape()->getShapeType() == TERRAIN_SHAPE_PROXYTYPE &&
        TerrainRayDown(from, to, *object, callback))
      continue;
    btCollisionWorld::rayTestSingle(fromPose, toPose, object, object->getCollisionShape(),
                                    object->getWorldTransform(), callback);
  }
}

}  // namespace engine
