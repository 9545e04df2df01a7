// AutopilotProbe: ray queries for the bot, re-cast past whatever it must not take for an obstacle.
#include "game/autopilot_probe.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/mathf.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/rigid_body.h"
#include "gameplay/scenery/boid_master.h"
#include "gameplay/scenery/boid_unit.h"

namespace game {

namespace {
constexpr int MAX_SKIPS = 4;         // re-casts past ignored colliders before giving up
constexpr float SKIP_NUDGE = 0.05f;  // metres past an ignored hit
constexpr float DEPTH = 2000.0f;     // metres below the start that a surface probe looks
constexpr engine::Vector3 DOWN{0.0f, -1.0f, 0.0f};
constexpr std::size_t BATCH = 32;  // surface probes cast together
}  // namespace

void AutopilotProbe::Aeroplane(engine::SceneObject* aeroplane) {
  _aeroplane = aeroplane;
  _body = aeroplane ? aeroplane->GetComponent<engine::RigidBody>() : nullptr;
  Forget();
}

bool AutopilotProbe::Looked(const engine::Collider& collider) const {
  const engine::SceneObject& hit = collider.Owner();
  const engine::SceneObject* aeroplane = _aeroplane.Get();
  if (aeroplane && hit.GetTransform().IsChildOf(aeroplane->GetTransform())) return true;
  return hit.GetComponentInParent<Zephra::BoidUnit>() || hit.GetComponentInParent<Zephra::BoidMaster>();
}

void AutopilotProbe::Refresh() {
  const std::uint64_t revision = engine::Transform::ParentRevision();
  if (revision == _parentRevision) return;
  _parentRevision = revision;
  Forget();
}

bool AutopilotProbe::Ignored(const engine::Collider& collider) const {
  const engine::ObjectHandle handle = collider.Handle();
  for (int i = 0; i < _seenCount; ++i) {
    if (_seen[i].collider == handle) return _seen[i].ignored;
  }
  const bool ignored = Looked(collider);
  if (_seenCount < SEEN_CAPACITY) {
    _seen[_seenCount++] = {handle, ignored};
  } else {
    _seen[_seenNext] = {handle, ignored};
    _seenNext = (_seenNext + 1) % SEEN_CAPACITY;
  }
  return ignored;
}

float AutopilotProbe::Clearance(const engine::Vector3& origin, const engine::Vector3& direction,
                                float maxDistance, engine::Vector3& normal) const {
  const engine::Vector3 dir = engine::Mathf::Normalized(direction);
  if (engine::Mathf::SqrMagnitude(dir) < 0.5f || !(maxDistance > 0.0f))
    return std::numeric_limits<float>::infinity();
  engine::RaycastHit hit;
  const bool found = engine::Physics::Raycast(origin, dir, maxDistance, engine::Physics::ALL_LAYERS, hit,
                                              false, _body.Get());
  return Past(dir, maxDistance, found, hit, normal);
}

float AutopilotProbe::Past(const engine::Vector3& dir, float maxDistance, bool found, engine::RaycastHit hit,
                           engine::Vector3& normal) const {
  float travelled = 0.0f;
  for (int skips = 0; found; ++skips) {
    if (!hit.collider || !Ignored(*hit.collider)) {
      normal = hit.normal;
      return travelled + hit.distance;
    }
    travelled += hit.distance + SKIP_NUDGE;
    if (travelled >= maxDistance || skips == MAX_SKIPS) break;
    const engine::Vector3 from = hit.point + dir * SKIP_NUDGE;
    found = engine::Physics::Raycast(from, dir, maxDistance - travelled, engine::Physics::ALL_LAYERS, hit,
                                     false, _body.Get());
  }
  return std::numeric_limits<float>::infinity();
}

float AutopilotProbe::SurfaceHeight(float x, float z, float fromHeight) const {
  engine::Vector3 normal{0.0f};
  const float d = Clearance({x, fromHeight, z}, DOWN, DEPTH, normal);
  return std::isfinite(d) ? fromHeight - d : NOTHING;
}

float AutopilotProbe::SurfaceHeights(std::span<const engine::Vector3> points, float fromHeight,
                                     std::span<float> heights, const Sight* sight, engine::Vector3* normal,
                                     std::size_t highestFrom) const {
  const std::size_t n = std::min(points.size(), heights.size());
  // The sight's ray as Clearance casts it; it rides on the first batch.
  engine::Vector3 sightDir{0.0f};
  bool sightPending = false;
  if (sight) {
    sightDir = engine::Mathf::Normalized(sight->direction);
    sightPending = engine::Mathf::SqrMagnitude(sightDir) >= 0.5f && sight->maxDistance > 0.0f;
  }
  float clearance = std::numeric_limits<float>::infinity();
  // The highest-only points are cast starting from the one that was highest last time (when they all fit
  // in one batch): any order finds the same highest, but the sooner it is found, the more rays are cut
  // short.
  const std::size_t group = highestFrom < n ? n - highestFrom : 0;
  const bool oneBatch = n + (sightPending ? 1 : 0) <= BATCH;
  const std::size_t lead = group > 0 && oneBatch ? _lead % group : 0;
  const auto pointAt = [&](std::size_t k) {
    return k < highestFrom || lead == 0 ? k : highestFrom + (k - highestFrom + lead) % group;
  };
  std::array<engine::Physics::Ray, BATCH> rays;
  std::array<engine::RaycastHit, BATCH> hits;
  for (std::size_t begin = 0; begin < n || sightPending;) {
    const std::size_t count = std::min(sightPending ? BATCH - 1 : BATCH, n - begin);
    bool highestOnly = false;
    for (std::size_t i = 0; i < count; ++i) {
      const bool wanted = begin + i < highestFrom;
      const engine::Vector3& p = points[pointAt(begin + i)];
      rays[i] = {{p.x, fromHeight, p.z}, DOWN, DEPTH, !wanted};
      highestOnly = highestOnly || !wanted;
    }
    std::size_t total = count;
    if (sightPending) rays[total++] = {sight->origin, sightDir, sight->maxDistance};
    const auto cast = [&] {
      engine::Physics::RaycastBatch(std::span(rays.data(), total), engine::Physics::ALL_LAYERS,
                                    std::span(hits.data(), total), false, _body.Get());
    };
    cast();
    // The world's nearest-only rays took the nearest hit of any of them as the one to beat; when that is
    // one looked past, the heights below it count after all: cast again, every ray in full.
    if (highestOnly) {
      bool pastIgnored = false;
      for (std::size_t i = 0; i < count && !pastIgnored; ++i)
        pastIgnored = rays[i].nearestOnly && hits[i].collider && Ignored(*hits[i].collider);
      if (pastIgnored) {
        for (std::size_t i = 0; i < count; ++i) rays[i].nearestOnly = false;
        cast();
      }
    }
    for (std::size_t i = 0; i < count; ++i) {
      engine::Vector3 surfaceNormal{0.0f};
      const bool found = hits[i].collider != nullptr;
      const float d = Past(DOWN, DEPTH, found, hits[i], surfaceNormal);
      heights[pointAt(begin + i)] = std::isfinite(d) ? fromHeight - d : NOTHING;
    }
    if (sightPending) {
      engine::Vector3 sightNormal{0.0f};
      const bool found = hits[count].collider != nullptr;
      clearance = Past(sightDir, sight->maxDistance, found, hits[count], sightNormal);
      if (normal && std::isfinite(clearance)) *normal = sightNormal;
      sightPending = false;
    }
    begin += count;
  }
  if (group > 0) {
    const auto highest = std::max_element(heights.begin() + static_cast<std::ptrdiff_t>(highestFrom),
                                          heights.begin() + static_cast<std::ptrdiff_t>(n));
    if (*highest > NOTHING) _lead = static_cast<std::size_t>(highest - heights.begin()) - highestFrom;
  }
  return clearance;
}

}  // namespace game
