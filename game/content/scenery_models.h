// The man-made scenery built in code: the take-off platform, houses, the windmill and lanterns.
#pragma once

#include <memory>

#include "engine/core/math_types.h"
#include "engine/geometry/mesh.h"

namespace game {

// Metres; the fronts (doors, the windmill's sails) face -z, towards a camera looking along +z.
class SceneryModels {
 public:
  using Vector3 = engine::Vector3;

  // Platform: a 14 × 48 m deck, its top at the origin (y = 0), runway markings, take-off along +z,
  // on a stone plinth reaching 6.6 m down so it can stand on uneven ground.
  static constexpr Vector3 PLATFORM_SIZE{14.0f, 6.6f, 48.0f};
  // Where the aeroplane waits: near the rear end of the deck, on the centre line.
  static constexpr Vector3 PLATFORM_START{0.0f, 0.0f, -17.0f};

  // Windmill: the hub of the sails, and how the sails object is turned so that the sails mesh,
  // which spins about its own +y, faces the front (-z). Spin it about its own y (`Rotate`, or
  // `ObjectRotation` with only Y set).
  static constexpr Vector3 WINDMILL_HUB{0.0f, 8.7f, -1.95f};
  static constexpr Vector3 WINDMILL_SAILS_MOUNT_EULER{-90.0f, 0.0f, 0.0f};
  static constexpr float WINDMILL_SAIL_RADIUS = 5.8f;

  // Lantern post: where a lantern's hook hangs from the post's arm.
  static constexpr Vector3 LANTERN_HOOK{0.72f, 2.62f, 0.0f};

  static std::unique_ptr<engine::Mesh> Platform();
  // A white house with a terracotta gable roof, 4 × 5 m, 4.3 m to the ridge.
  static std::unique_ptr<engine::Mesh> House();
  // The wooden smock mill without its sails, 10.9 m to the tip of the cap.
  static std::unique_ptr<engine::Mesh> Windmill();
  // Four cloth sails on wooden arms, hub at the origin, spinning about local +y.
  static std::unique_ptr<engine::Mesh> WindmillSails();
  // A paper lantern hanging from its hook at the origin, 1 m long, body centre at y = -0.55.
  static std::unique_ptr<engine::Mesh> Lantern();
  // A 2.8 m wooden post with an arm to hang a lantern from (see LANTERN_HOOK).
  static std::unique_ptr<engine::Mesh> LanternPost();
};

}  // namespace game
