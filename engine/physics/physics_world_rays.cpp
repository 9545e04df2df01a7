// PhysicsWorld: the candidates of ray casts found from the world's own records, nearest first.
#include <algorithm>
#include <cmath>
#include <cstdint>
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
// with the normal in world space. Final, so RayDown calls its triangle test directly.
struct TerrainRayCallback final : btTriangleRaycastCallback {
  btCollisionWorld::RayResultCallback* result = nullptr;
  const btCollisionObject* object = nullptr;
  const btTransform* pose = nullptr;  // the object's own, for the ray's lifetime

  TerrainRayCallback(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& r,
                     const btCollisionObject* o, const btTransform& p)
      : btTriangleRaycastCallback(from, to, r.m_flags), result(&r), object(o), pose(&p) {}

  // Bullet's own triangle ray test, sum for sum (so bit for bit), where it can be inlined.
  void processTriangle(btVector3* triangle, int partId, int triangleIndex) override {
    const btVector3& vert0 = triangle[0];
    const btVector3& vert1 = triangle[1];
    const btVector3& vert2 = triangle[2];
    const btVector3 v10 = vert1 - vert0;
    const btVector3 v20 = vert2 - vert0;
    btVector3 triangleNormal = v10.cross(v20);
    const btScalar dist = vert0.dot(triangleNormal);
    btScalar distA = triangleNormal.dot(m_from);
    distA -= dist;
    btScalar distB = triangleNormal.dot(m_to);
    distB -= dist;
    if (distA * distB >= btScalar(0.0)) return;  // both ends on one side
    if ((m_flags & kF_FilterBackfaces) != 0 && distA <= btScalar(0.0)) return;
    const btScalar projLength = distA - distB;
    const btScalar distance = distA / projLength;
    if (!(distance < m_hitFraction)) return;
    // Inside the triangle, with a tolerance scaled to its size for hits on an edge.
    btScalar edgeTolerance = triangleNormal.length2();
    edgeTolerance *= btScalar(-0.0001);
    btVector3 point;
    point.setInterpolate3(m_from, m_to, distance);
    const btVector3 v0p = vert0 - point;
    const btVector3 v1p = vert1 - point;
    if (!(v0p.cross(v1p).dot(triangleNormal) >= edgeTolerance)) return;
    const btVector3 v2p = vert2 - point;
    if (!(v1p.cross(v2p).dot(triangleNormal) >= edgeTolerance)) return;
    if (!(v2p.cross(v0p).dot(triangleNormal) >= edgeTolerance)) return;
    triangleNormal.normalize();
    if ((m_flags & kF_KeepUnflippedNormal) == 0 && distA <= btScalar(0.0)) triangleNormal = -triangleNormal;
    m_hitFraction = reportHit(triangleNormal, distance, partId, triangleIndex);
  }

  btScalar reportHit(const btVector3& hitNormalLocal, btScalar hitFraction, int partId,
                     int triangleIndex) override {
    btCollisionWorld::LocalShapeInfo info;
    info.m_shapePart = partId;
    info.m_triangleIndex = triangleIndex;
    const btVector3 normal = pose->getBasis() * hitNormalLocal;
    btCollisionWorld::LocalRayResult ray(object, &info, normal, hitFraction);
    return result->addSingleResult(ray, true);
  }
};

// A terrain's answer to a segment, as the world's ray test would give it: the same local segment and the
// shape's walk over its cells, or for a segment straight down the one cell under it.
bool TerrainRay(const btVector3& from, const btVector3& to, const btCollisionObject& object,
                btCollisionWorld::RayResultCallback& callback, bool vertical) {
  const auto* terrain = static_cast<const TerrainShape*>(object.getCollisionShape());
  const btTransform& pose = object.getWorldTransform();
  if (!terrain->Plain()) return false;
  // Straight down in the world is straight down in the shape only when it is not turned.
  const bool unturned = pose.getBasis() == btMatrix3x3::getIdentity();
  const bool down = vertical && unturned;
  btVector3 fromLocal;
  btVector3 toLocal2;
  if (unturned) {
    // The inverse pose's sums with a basis of ones and zeros: each coordinate less the origin's, exactly.
    fromLocal = from - pose.getOrigin();
    toLocal2 = to - pose.getOrigin();
  } else {
    const btTransform toLocal = pose.inverse();
    fromLocal = toLocal * from;
    toLocal2 = toLocal * to;
  }
  TerrainRayCallback triangles(fromLocal, toLocal2, callback, &object, pose);
  triangles.m_hitFraction = callback.m_closestHitFraction;
  if (down) {
    terrain->RayDown(triangles, fromLocal);
  } else {
    terrain->RayWalk(triangles, fromLocal, toLocal2);
  }
  return true;
}

// How far inside a shape a point must lie before rounding in the cast's sums cannot put it outside: a
// millimetre, and more far from the origin.
btScalar InsideSlack(const btVector3& point, const btTransform& pose) {
  const btVector3& o = pose.getOrigin();
  const btScalar size = std::fabs(point.x()) + std::fabs(point.y()) + std::fabs(point.z()) +
                        std::fabs(o.x()) + std::fabs(o.y()) + std::fabs(o.z());
  return btScalar(1e-3) + btScalar(1e-5) * size;
}

// Whether `point` lies well inside a box, sphere or capsule (margin included, as the cast's support
// points are). Bullet's ray against a convex shape advances from the segment's start only along
// directions that leave the shape, so from inside it finds nothing; any other shape says false.
bool WellInside(const btCollisionShape& shape, const btTransform& pose, const btVector3& point) {
  const btScalar slack = InsideSlack(point, pose);
  const btVector3 local = pose.invXform(point);
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
      return std::fabs(local.x()) < half.x() - slack && std::fabs(local.y()) < half.y() - slack &&
             std::fabs(local.z()) < half.z() - slack;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      const btScalar r = static_cast<const btSphereShape&>(shape).getRadius() - slack;
      return r > 0.0f && local.length2() < r * r;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      const int up = capsule.getUpAxis();
      btVector3 off = local;
      off[up] -= std::clamp(local[up], -capsule.getHalfHeight(), capsule.getHalfHeight());
      const btScalar r = capsule.getRadius() - slack;
      return r > 0.0f && off.length2() < r * r;
    }
    default:
      return false;
  }
}

// A segment starting well inside the collider (each child of a compound) meets nothing of it: Bullet's
// test would say so after its full iteration.
bool StartsInside(const btCollisionObject& object, const btVector3& from) {
  const btCollisionShape* shape = object.getCollisionShape();
  const btTransform& pose = object.getWorldTransform();
  if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return WellInside(*shape, pose, from);
  const auto* compound = static_cast<const btCompoundShape*>(shape);
  const int n = compound->getNumChildShapes();
  if (n == 0) return false;
  for (int i = 0; i < n; ++i) {
    if (!WellInside(*compound->getChildShape(i), pose * compound->getChildTransform(i), from)) return false;
  }
  return true;
}

// The squared distance between the segments a + s u and b + t v, s and t in [0, 1] (the closest points'
// parameters clamped in turn; a parallel pair takes s = 0).
btScalar SegmentsDistance2(const btVector3& a, const btVector3& u, const btVector3& b, const btVector3& v) {
  const btVector3 w = a - b;
  const btScalar uu = u.dot(u);
  const btScalar vv = v.dot(v);
  const btScalar uv = u.dot(v);
  const btScalar uw = u.dot(w);
  const btScalar vw = v.dot(w);
  const btScalar denominator = uu * vv - uv * uv;
  btScalar s = denominator > btScalar(1e-12) * uu * vv
                   ? std::clamp((uv * vw - vv * uw) / denominator, btScalar(0), btScalar(1))
                   : btScalar(0);
  btScalar t = vv > btScalar(0) ? std::clamp((uv * s + vw) / vv, btScalar(0), btScalar(1)) : btScalar(0);
  if (uu > btScalar(0)) s = std::clamp((uv * t - uw) / uu, btScalar(0), btScalar(1));
  return (w + u * s - v * t).length2();
}

// Whether the segment passes well clear of a sphere or capsule (its radius is its margin): farther from
// its centre or axis than the radius and five centimetres, and more far from the origin, where Bullet's
// cast, which stops at most a centimetre short of a surface, finds nothing. Any other shape says false.
bool PassesClear(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
                 const btVector3& to) {
  const btScalar grow = btScalar(0.05) + btScalar(10) * (InsideSlack(from, pose) + InsideSlack(to, pose));
  switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: {
      const btScalar r = static_cast<const btSphereShape&>(shape).getRadius() + grow;
      return SegmentsDistance2(from, to - from, pose.getOrigin(), btVector3(0, 0, 0)) > r * r;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      const btScalar r = capsule.getRadius() + grow;
      btVector3 half(0, 0, 0);
      half[capsule.getUpAxis()] = capsule.getHalfHeight();
      const btVector3 end = pose(-half);
      return SegmentsDistance2(from, to - from, end, pose(half) - end) > r * r;
    }
    default:
      return false;
  }
}

}  // namespace

// Whether the object is the body's own (its compound of solid colliders, or a trigger riding on it).
bool PhysicsWorld::Impl::PassesThrough(const btCollisionObject& object, const RigidBody* body) {
  if (object.getUserIndex() == KIND_BODY)
    return static_cast<const BodyRecord*>(object.getUserPointer())->body == body;
  if (object.getUserIndex() != KIND_STANDALONE) return false;
  const auto* rec = static_cast<const ColliderRecord*>(object.getUserPointer());
  return rec->body && rec->body->body == body;
}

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
  // Grown along with the candidates' own list, so they allocate no more often than it does.
  const std::size_t n = rayCandidates.size();
  const std::size_t room = rayCandidates.capacity();
  for (auto& side : rayBounds) {
    if (side.capacity() < room) side.reserve(room);
    side.resize(n);
  }
  if (rayMeets.capacity() < room) rayMeets.reserve(room);
  rayMeets.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t a = 0; a < 3; ++a) {
      rayBounds[a][i] = rayCandidates[i].min[a];
      rayBounds[a + 3][i] = rayCandidates[i].max[a];
    }
  }
}

// As Bullet's world ray test, with the same exact test per collider (its filter first). Taken nearest
// box first, a candidate whose box starts beyond the nearest hit so far cannot give a nearer one, so the
// rest are left.
void PhysicsWorld::Impl::CastGathered(const btVector3& from, const btVector3& to,
                                      btCollisionWorld::RayResultCallback& callback,
                                      const RigidBody* passThrough, bool shortcuts) {
  rayEntries.clear();
  // A segment that is not all numbers meets nothing.
  if (!Finite(from) || !Finite(to)) return;
  const btVector3 delta = to - from;
  // Bounds the segment's own box misses are left before the slab test (which would find them missed
  // too, or entered at its very end, where nothing is tested): without a branch, as most are missed.
  const float lo0 = std::min(from.x(), to.x());
  const float lo1 = std::min(from.y(), to.y());
  const float lo2 = std::min(from.z(), to.z());
  const float hi0 = std::max(from.x(), to.x());
  const float hi1 = std::max(from.y(), to.y());
  const float hi2 = std::max(from.z(), to.z());
  const std::size_t n = rayCandidates.size();
  const float* __restrict minX = rayBounds[0].data();
  const float* __restrict minY = rayBounds[1].data();
  const float* __restrict minZ = rayBounds[2].data();
  const float* __restrict maxX = rayBounds[3].data();
  const float* __restrict maxY = rayBounds[4].data();
  const float* __restrict maxZ = rayBounds[5].data();
  std::int32_t* __restrict meets = rayMeets.data();
  const auto in = [](bool c) { return static_cast<std::int32_t>(c); };
  for (std::size_t i = 0; i < n; ++i) {
    meets[i] = in(minX[i] <= hi0) & in(maxX[i] >= lo0) & in(minZ[i] <= hi2) & in(maxZ[i] >= lo2) &
               in(minY[i] <= hi1) & in(maxY[i] >= lo1);
  }
  float enter = 0.0f;
  for (std::size_t i = 0; i < n; ++i) {
    if (meets[i] == 0) continue;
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
  // Bullet's own test takes the segment's ends as poses, made the first time one is needed.
  btTransform fromPose;
  btTransform toPose;
  bool posed = false;
  for (const RayEntry& e : rayEntries) {
    if (!(e.enter < callback.m_closestHitFraction)) break;
    btCollisionObject* object = rayCandidates[static_cast<std::size_t>(e.candidate)].object;
    if (passThrough && PassesThrough(*object, passThrough)) continue;
    if (!callback.needsCollision(object->getBroadphaseHandle())) continue;
    if (shortcuts) {
      if (object->getCollisionShape()->getShapeType() == TERRAIN_SHAPE_PROXYTYPE &&
          TerrainRay(from, to, *object, callback, vertical))
        continue;
      if (StartsInside(*object, from)) continue;
      const btCollisionShape* shape = object->getCollisionShape();
      if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE &&
          PassesClear(*shape, object->getWorldTransform(), from, to))
        continue;
    }
    if (!posed) {
      fromPose = btTransform(btQuaternion::getIdentity(), from);
      toPose = btTransform(btQuaternion::getIdentity(), to);
      posed = true;
    }
    btCollisionWorld::rayTestSingle(fromPose, toPose, object, object->getCollisionShape(),
                                    object->getWorldTransform(), callback);
  }
}

}  // namespace engine
