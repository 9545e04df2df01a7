// The one start-up call that builds every procedural model, glow material and level island.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/content/island_terrain.h"

namespace game {

// Meshes ("mesh:<name>"), flat-shaded with vertex colours, metres, +z forward; what each one is and
// where its parts attach is in its builder's header. The collider that matches each, object-local:
//
// | mesh                 | collider                                                            |
// |----------------------|---------------------------------------------------------------------|
// | aeroplane            | BoxCollider center (0, 0.13, -0.71) size (6, 2.16, 4.84)            |
// | propeller            | none (inside the aeroplane's box)                                   |
// | platform             | BoxCollider center (0, -3.3, 0) size (14, 6.6, 48), static          |
// | rock_0 .. rock_3     | MeshCollider on the same mesh, static; or SphereCollider radius 0.9 |
// | house                | BoxCollider center (0, 2.4, 0) size (4.7, 4.8, 5.6)                 |
// | windmill             | CapsuleCollider center (0, 5.45, 0) radius 2.36 height 10.9         |
// | windmill_sails       | BoxCollider center (0, 0.22, 0) size (9.4, 0.45, 9.4)               |
// | lantern              | SphereCollider center (0, -0.55, 0) radius 0.32                     |
// | lantern_post         | BoxCollider center (0.3, 1.45, 0) size (1.05, 2.9, 0.45)            |
// | tree_pine            | CapsuleCollider center (0, 2.5, 0) radius 1.3 height 5              |
// | tree_round           | CapsuleCollider center (0, 2.25, 0) radius 1.55 height 4.5          |
// | pickup_sphere        | on the pickup's root object: SphereCollider radius 0.5, isTrigger   |
// | pickup_ring, _inner  | none (part of the pickup's look)                                    |
// | bird                 | SphereCollider radius 0.3, if a flock needs one at all              |
// | terrain_levelN       | TerrainCollider heightField "terrain:levelN" on the same object     |
//
// The platform's box is the deck and plinth; the 0.9 m corner posts stand above it, outside the
// wings' path. The sails' box spins with them and holds all four sails. Colliders on parts that move
// (propeller, sails, rings) are optional; everything else is static.
//
// Materials ("material:<name>") for the glowing parts: pickup_glow (the sphere), pickup_ring_glow,
// lantern_glow. Level islands: terrain:levelN and mesh:terrain_levelN, from LevelTerrain(N, seed).
class ModelLibrary {
 public:
  struct Summary {
    std::size_t meshes = 0;     // registered by this call
    std::size_t triangles = 0;  // in those meshes
    std::size_t terrains = 0;
    double milliseconds = 0.0;  // wall time of the call
  };

  // Registers every model and material, and the islands of levels 1, 2, ... with the given seeds.
  // Idempotent: an asset that already exists under a name is left as it is (scenes may hold it).
  static Summary RegisterAll(const std::vector<std::uint32_t>& levelSeeds = {1, 2, 3});
  // The island of a level: the same clearing for every level, rougher hills as the levels go on.
  static IslandSettings LevelTerrain(int level, std::uint32_t seed);
};

}  // namespace game
