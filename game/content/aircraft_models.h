// The aeroplane and its propeller, built in code, with the points scene files attach things to.
#pragma once

#include <memory>

#include "engine/core/math_types.h"
#include "engine/geometry/mesh.h"

namespace game {

// A cream-and-red low-wing propeller aeroplane in metres: nose along +z, up +y, right +x, origin
// at the centre of the wing's root (about the centre of mass). Wingspan 6 m, length 4.8 m without
// the propeller; the wheels stand 0.94 m below the origin.
class AircraftModels {
 public:
  using Vector3 = engine::Vector3;

  // Trailing edge of each wing tip, for the trail renderers.
  static constexpr Vector3 WING_TIP_LEFT{-2.95f, -0.08f, -0.15f};
  static constexpr Vector3 WING_TIP_RIGHT{2.95f, -0.08f, -0.15f};
  // Where the propeller object sits (a child of the aeroplane) and how it is turned: the propeller
  // mesh spins about its own +y, and this rotation lays that axis along the aeroplane's nose (+z),
  // so `SimplePropellerAnimator` with rotateAroundX = false spins it about the nose axis.
  static constexpr Vector3 PROPELLER_POSITION{0.0f, 0.02f, 1.72f};
  static constexpr Vector3 PROPELLER_MOUNT_EULER{90.0f, 0.0f, 0.0f};
  // The matching collider: a box around fuselage, wings, tail and wheels.
  static constexpr Vector3 COLLIDER_CENTER{0.0f, 0.13f, -0.71f};
  static constexpr Vector3 COLLIDER_SIZE{6.0f, 2.16f, 4.84f};
  // The lowest point of the wheels, below the origin: rest the aeroplane this far above a deck.
  static constexpr float WHEEL_BOTTOM = -0.94f;

  static std::unique_ptr<engine::Mesh> Aeroplane();
  // Two wooden blades (2 m tip to tip) and a cream spinner, shaft along local +y, hub at the origin.
  static std::unique_ptr<engine::Mesh> Propeller();
};

}  // namespace game
