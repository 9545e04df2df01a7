// A seeded island: the height field the terrain collider stands on and the faceted mesh drawn over it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/math_types.h"
#include "engine/geometry/mesh.h"
#include "engine/physics/height_field.h"

namespace game {

// Distances in metres, world axes; the island is centred on the world origin.
struct IslandSettings {
  std::uint32_t seed = 1;
  int resolution = 97;       // samples per side; (resolution - 1)² cells of two faces each
  float size = 640.0f;       // world x and z extent of the field (square)
  float peakHeight = 55.0f;  // the highest hills reach about this far above the water
  float seaDepth = 12.0f;    // the sea floor lies this far below the water
  engine::Vector2 clearingCentre{0.0f, -170.0f};  // world (x, z) of the flat clearing for the platform
  float clearingRadius = 34.0f;                   // flat out to here, blending into the land by twice this
  float clearingHeight = 3.0f;                    // above the water
  // The clearing reaches this far on from its centre towards +z (the take-off direction), as wide as
  // its radius: an aeroplane climbing out hands-off clears the ground ahead of the runway.
  float clearingRunout = 0.0f;
};

// The water plane sits at world y = WATER_LEVEL (0). Place the terrain object, which carries both
// `TerrainCollider` ("terrain:<name>") and `MeshRenderer` ("mesh:terrain_<name>"), at Origin(): the
// field's corner at the sea floor, so field height 0 is world y = -seaDepth and the field's size.y
// spans from the sea floor to peakHeight + HEADROOM above the water. The land falls below the water
// towards every edge and reaches the sea floor on the outer ring, so a water plane at least `size`
// across hides every border. Faces lying wholly deeper than DROP_DEPTH below the water are left out
// of the drawn mesh (the water is opaque); the collider keeps them.
class IslandTerrain {
 public:
  static constexpr float WATER_LEVEL = 0.0f;
  static constexpr float HEADROOM = 4.0f;
  static constexpr float DROP_DEPTH = 4.0f;

  struct Result {
    engine::HeightField* field = nullptr;  // owned by AssetLibrary<HeightField>
    engine::Mesh* mesh = nullptr;          // owned by AssetLibrary<Mesh>
    engine::Vector3 origin{0.0f};          // where the terrain object goes
  };

  // Builds both and registers them as "terrain:<name>" and "mesh:terrain_<name>", replacing any
  // earlier assets of those names.
  static Result Build(const std::string& name, const IslandSettings& settings);
  static Result Build(const std::string& name, std::uint32_t seed, int resolution, float size);

  static std::unique_ptr<engine::HeightField> Heights(const std::string& name,
                                                      const IslandSettings& settings);
  // The drawn surface in the field's own frame, coloured by height and slope: sand at the water
  // line, meadow around the clearing, grass darkening uphill, grey-brown rock on steep and high ground.
  static std::unique_ptr<engine::Mesh> Surface(const std::string& meshName, const engine::HeightField& field,
                                               const IslandSettings& settings);
  static engine::Vector3 Origin(const IslandSettings& settings);
  // World height of the land at a world point, from the field (bilinear).
  static float WorldHeight(const engine::HeightField& field, const IslandSettings& settings, float worldX,
                           float worldZ);
};

}  // namespace game
