// Physics facade: the process-wide layer matrix, and queries forwarded to the current world.
#include "engine/physics/physics.h"

#include <algorithm>
#include <array>

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {
// Row l: the layers that layer l collides with.
std::array<std::uint32_t, 32>& Matrix() {
  // Built on the first call, so code that runs during static initialisation still finds a filled
  // matrix. All bits set means that each layer collides with all 32, itself included.
  static std::array<std::uint32_t, 32> rows = [] {
    std::array<std::uint32_t, 32> r{};
    r.fill(Physics::ALL_LAYERS);
    return r;
  }();
  return rows;
}
// Raised when the matrix changes. A world notes the number when it is built, so comparing two
// numbers tells whether the rows may differ without looking at them.
std::uint64_t g_matrixRevision = 1;
bool g_warnedNoWorld = false;

// Guards both the array index and the shifts by layer: shifting 1u by a negative amount or by 32
// and more is undefined.
bool ValidLayer(int layer) { return layer >= 0 && layer < 32; }

// Shared by the queries. The flag is never lowered, so a game without a world gets one warning per
// process, not one per query; each caller turns the null into its own empty result.
PhysicsWorld* WorldForQuery() {
  PhysicsWorld* world = PhysicsWorld::Current();
  if (!world && !g_warnedNoWorld) {
    g_warnedNoWorld = true;
    Log::Warning("Physics query without a physics world: nothing is found");
  }
  return world;
}
}  // namespace

Vector3 Physics::Gravity() {
  const PhysicsWorld* world = PhysicsWorld::Current();
  return world ? world->Gravity() : DEFAULT_GRAVITY;
}

void Physics::Gravity(const Vector3& g) {
  if (PhysicsWorld* world = PhysicsWorld::Current()) {
    world->Gravity(g);
  } else {
    // The value is dropped, not kept for later: a world made afterwards starts from
    // DEFAULT_GRAVITY.
    Log::Warning("Physics::Gravity: there is no physics world to set it on");
  }
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (!ValidLayer(a) || !ValidLayer(b)) {
    Log::Error("Physics::IgnoreLayerCollision: layers must be 0..31, got " + std::to_string(a) + " and " +
               std::to_string(b));
    return;
  }
  auto& rows = Matrix();
  // Both rows are written so that the matrix stays symmetric and a lookup from either layer
  // agrees. Ignoring layers 3 and 5 clears bit 5 (0x20) in row 3 and bit 3 (0x08) in row 5; with a
  // equal to b both writes hit the same bit.
  const std::uint32_t bitA = 1u << a;
  const std::uint32_t bitB = 1u << b;
  const std::uint32_t oldA = rows[static_cast<std::size_t>(a)];
  const std::uint32_t oldB = rows[static_cast<std::size_t>(b)];
  if (ignore) {
    rows[static_cast<std::size_t>(a)] &= ~bitB;
    rows[static_cast<std::size_t>(b)] &= ~bitA;
  } else {
    rows[static_cast<std::size_t>(a)] |= bitB;
    rows[static_cast<std::size_t>(b)] |= bitA;
  }
  // Repeating a setting that already holds leaves the revision alone, so nobody takes it for a
  // change.
  if (rows[static_cast<std::size_t>(a)] != oldA || rows[static_cast<std::size_t>(b)] != oldB)
    ++g_matrixRevision;
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  if (!ValidLayer(a) || !ValidLayer(b)) return false;
  return (Matrix()[static_cast<std::size_t>(a)] & (1u << b)) == 0;
}

std::uint32_t Physics::LayerCollisionMask(int layer) {
  return ValidLayer(layer) ? Matrix()[static_cast<std::size_t>(layer)] : 0u;
}

void Physics::ResetLayerCollisions() {
  // Unlike IgnoreLayerCollision, this raises the revision even when the matrix was already full.
  Matrix().fill(ALL_LAYERS);
  ++g_matrixRevision;
}

std::uint64_t Physics::LayerMatrixRevision() { return g_matrixRevision; }

int Physics::OverlapSphere(const Vector3& centre, float radius, std::uint32_t layerMask,
                           std::vector<Collider*>& out, bool includeTriggers) {
  if (PhysicsWorld* world = WorldForQuery())
    return world->OverlapSphere(centre, radius, layerMask, out, includeTriggers);
  // Callers reuse the vector, so without this they would read the previous query's colliders as
  // this one's.
  out.clear();
  return 0;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      std::uint32_t layerMask, RaycastHit& hit, bool hitTriggers,
                      const RigidBody* passThrough) {
  if (PhysicsWorld* world = WorldForQuery()) {
    return world->Raycast(origin, direction, maxDistance, layerMask, hit, hitTriggers, passThrough);
  }
  return false;
}

int Physics::RaycastBatch(std::span<const Ray> rays, std::uint32_t layerMask, std::span<RaycastHit> hits,
                          bool hitTriggers, const RigidBody* passThrough) {
  if (PhysicsWorld* world = WorldForQuery())
    return world->RaycastBatch(rays, layerMask, hits, hitTriggers, passThrough);
  // Clears just the hits that a ray would have filled: with 5 rays and 3 hits the first three,
  // with 2 rays and 3 hits the first two.
  const std::size_t n = std::min(rays.size(), hits.size());
  for (std::size_t i = 0; i < n; ++i) hits[i] = RaycastHit{};
  return 0;
}

}  // namespace engine
