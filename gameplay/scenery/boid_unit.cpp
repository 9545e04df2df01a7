// BoidUnit: the per-frame flocking step, reading the master's fields and the neighbours' transforms live.
#include "gameplay/scenery/boid_unit.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/mathf.h"
#include "engine/core/perlin_noise.h"
#include "engine/core/random.h"
#include "engine/core/rotation.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "gameplay/scenery/boid_master.h"

namespace Zephra {

namespace {
// Units update one after another on the main thread, so one query buffer serves them all; it grows
// to the largest neighbourhood once and is reused from then on.
std::vector<engine::Collider*>& NeighbourBuffer() {
  static std::vector<engine::Collider*> buffer = [] {
    std::vector<engine::Collider*> b;
    b.reserve(64);
    return b;
  }();
  return buffer;
}

// Every unit samples its speed's noise at the game time: the lattice work along it is done once a
// frame, kept while the time is the same to the bit.
const engine::PerlinNoise::Row& NoiseAt(float gameTime) {
  static bool known = false;
  static std::uint32_t keptBits = 0;
  static engine::PerlinNoise::Row row(0.0f);
  std::uint32_t bits = 0;
  std::memcpy(&bits, &gameTime, sizeof bits);
  if (!known || bits != keptBits) {
    known = true;
    keptBits = bits;
    row = engine::PerlinNoise::Row(gameTime);
  }
  return row;
}
}  // namespace

ENGINE_REGISTER_COMPONENT(BoidUnit);

void BoidUnit::Describe(engine::TypeBuilder<BoidUnit>& type) { type.Field("master", &BoidUnit::master); }

void BoidUnit::OnFrame() {
  const BoidMaster* m = master.Get();
  if (!m) return;

  engine::Transform& self = GetTransform();
  const engine::Vector3 p = self.Position();
  const engine::Quaternion q = self.Rotation();
  const engine::Transform& masterTransform = m->GetTransform();

  // The master is one extra member of every sum.
  engine::Vector3 separation{0.0f};
  engine::Vector3 alignment = masterTransform.Forward();
  engine::Vector3 cohesion = masterTransform.Position();

  std::vector<engine::Collider*>& found = NeighbourBuffer();
  const int count = engine::Physics::OverlapSphere(p, m->neighborDistance,
                                                   static_cast<std::uint32_t>(m->searchLayer), found);
  // The master and this unit's position do not change before the unit moves below: read them once.
  const float neighborDistance = m->neighborDistance;
  const engine::SceneObject* own = &Owner();
  for (const engine::Collider* collider : found) {
    const engine::SceneObject& other = collider->Owner();
    if (&other == own) continue;  // counts in N, adds nothing
    engine::Vector3 at{0.0f};
    engine::Vector3 heading{0.0f};
    other.GetTransform().PositionAndForward(at, heading);
    separation += Separation(p, at, neighborDistance);
    alignment += heading;
    cohesion += at;
  }

  // Independent of the sums: worked out here, where they can overlap the turn's chain of roots and
  // divisions rather than wait behind it.
  const float dt = engine::Time::DeltaTime();
  const float keep = std::exp(-m->rotationCoefficient * dt);
  const float noise = NoiseAt(engine::Time::GameTime()).Sample(engine::Random::Value() * 10.0f);
  const float velocity = m->speed * (1.0f + (2.0f * noise - 1.0f) * m->speedVariation);

  // The unit's own collider is expected among the results; without it, count the master alone
  // rather than divide by zero.
  const float n = count > 0 ? static_cast<float>(count) : 1.0f;
  const engine::Vector3 averageHeading = alignment / n;
  const engine::Vector3 towardsCentre = engine::Mathf::Normalized(cohesion / n - p);
  const engine::Vector3 steering = separation + averageHeading + towardsCentre;

  const engine::Quaternion target =
      engine::Rotation::FromToRotation(engine::VectorForward, engine::Mathf::Normalized(steering));
  if (!engine::Rotation::Equal(target, q)) {
    // Keeps exp(-k * dt) of the old rotation: the same decay of the remaining turn at any frame rate.
    self.TurnThenMove(engine::Rotation::Slerp(target, q, keep),
                      [&](const engine::Vector3& forward) { return p + forward * velocity * dt; });
  } else {
    self.Position(p + self.Forward() * velocity * dt);
  }
}

engine::Vector3 BoidUnit::GetSeparationVector(const engine::Transform& target) const {
  const BoidMaster* m = master.Get();
  if (!m) return engine::Vector3{0.0f};
  return Separation(GetTransform().Position(), target.Position(), m->neighborDistance);
}

engine::Vector3 BoidUnit::Separation(const engine::Vector3& self, const engine::Vector3& target,
                                     float neighborDistance) {
  const engine::Vector3 d = self - target;
  const float length = engine::Mathf::Magnitude(d);
  // Coinciding units have no direction to push apart in.
  if (length <= 0.0f) return engine::Vector3{0.0f};
  const float s = engine::Mathf::Clamp(1.0f - length / neighborDistance, 0.0f, 1.0f);
  return d * (s / length);
}

}  // namespace Zephra
