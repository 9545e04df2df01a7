// AutopilotTargets: finds the pickup spheres once per level and notices each one as it is spent.
#include "game/autopilot_targets.h"

#include "engine/core/mathf.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/sphere_collider.h"
#include "gameplay/fuel/pickup_sphere.h"

namespace game {

namespace {
constexpr std::size_t RESERVED_SPHERES = 64;
// Tolerance against rounding noise: a scale going from 1.0 to 0.9 between two updates counts as
// shrinking, one going to 0.999999 does not.
constexpr float SHRINK_EPSILON = 1e-5f;
}  // namespace

AutopilotTargets::AutopilotTargets() { _spheres.reserve(RESERVED_SPHERES); }

void AutopilotTargets::Clear() {
  _spheres.clear();
  _collected = 0;
}

void AutopilotTargets::Scan(const engine::Scene& scene) {
  Clear();
  for (const auto& object : scene.Objects()) {
    if (object->IsDestroyed()) continue;
    Zephra::PickupSphere* pickup = object->GetComponent<Zephra::PickupSphere>();
    if (!pickup) continue;
    Entry e;
    e.pickup = pickup;
    e.body = pickup->sphere.Get();
    // Tells a sphere that never had a body from one whose body has since been destroyed; both read
    // as null later, but only the second means collected.
    e.hadBody = e.body.Get() != nullptr;
    e.lastScale = object->GetTransform().LocalScale().x;
    _spheres.push_back(e);
  }
}

// Each call moves lastScale on, so a second call in the same frame would compare the scale with
// itself and miss the shrink.
bool AutopilotTargets::IsGone(Entry& e) const {
  Zephra::PickupSphere* pickup = e.pickup.Get();
  if (!pickup) return true;
  if (e.hadBody && !e.body.Get()) return true;
  // Growth only ever adds to the scale; the shrink after a collection is the one thing that takes away.
  const float scale = pickup->GetTransform().LocalScale().x;
  const bool shrank = scale < e.lastScale - SHRINK_EPSILON;
  e.lastScale = scale;
  return shrank;
}

void AutopilotTargets::Update() {
  for (Entry& e : _spheres) {
    // Spent is final. A sphere whose scale has settled no longer looks gone, and one that keeps
    // shrinking must not be counted twice.
    if (e.spent) continue;
    if (IsGone(e)) {
      e.spent = true;
      ++_collected;
    }
  }
}

bool AutopilotTargets::Spent(int index) const {
  // An index out of range, NONE included, reads as spent; the range tests must stay ahead of the
  // lookup.
  return index < 0 || index >= Total() || _spheres[static_cast<std::size_t>(index)].spent;
}

bool AutopilotTargets::Available(int index) const {
  if (Spent(index)) return false;
  const Zephra::PickupSphere* pickup = _spheres[static_cast<std::size_t>(index)].pickup.Get();
  // The spent flag is only as fresh as the last Update, so the reference is checked again here.
  return pickup && pickup->Owner().ActiveInHierarchy();
}

// Returns the origin for a bad index or a vanished sphere, which looks like a real position; ask
// Available first.
engine::Vector3 AutopilotTargets::Centre(int index) const {
  if (index < 0 || index >= Total()) return engine::Vector3{0.0f};
  const Zephra::PickupSphere* pickup = _spheres[static_cast<std::size_t>(index)].pickup.Get();
  if (!pickup) return engine::Vector3{0.0f};
  const engine::Transform& t = pickup->GetTransform();
  if (const auto* trigger = pickup->GetComponent<engine::SphereCollider>())
    return t.TransformPoint(trigger->center);
  return t.Position();
}

int AutopilotTargets::Nearest(const engine::Vector3& from) const {
  int best = NONE;
  float bestDistance = 0.0f;
  for (int i = 0; i < Total(); ++i) {
    if (!Available(i)) continue;
    const float d = engine::Mathf::SqrMagnitude(Centre(i) - from);
    // Squared distances sort like real ones (3 m and 4 m compare as 9 and 16). On a tie the
    // earlier sphere in scene order stays.
    if (best == NONE || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace game
