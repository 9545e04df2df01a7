// The glowing pickup sphere and its two rings, built in code.
#pragma once

#include <memory>

#include "engine/geometry/mesh.h"

namespace game {

// Sized for a sphere object of scale 1 (the pickup grows its own scale as the level runs). Each ring
// lies in its local xy plane around the z axis, so spinning one about its own x or y (as the pickup
// does) tumbles it around the sphere; the two radii differ so the rings never cut each other.
class PickupModels {
 public:
  static constexpr float SPHERE_RADIUS = 0.5f;
  static constexpr float RING_RADIUS = 0.82f;  // the outer ring, to the middle of its tube
  static constexpr float INNER_RING_RADIUS = 0.68f;
  static constexpr float RING_TUBE_RADIUS = 0.045f;

  static std::unique_ptr<engine::Mesh> Sphere();     // cyan, faceted, 80 faces
  static std::unique_ptr<engine::Mesh> Ring();       // gold, "pickup_ring"
  static std::unique_ptr<engine::Mesh> InnerRing();  // gold, "pickup_ring_inner"
};

}  // namespace game
