// IslandTerrain: warped radial falloff times layered Perlin hills, a flattened clearing, a sunk rim.
#include "game/content/island_terrain.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "engine/core/asset_library.h"
#include "engine/core/perlin_noise.h"
#include "game/content/mesh_builder.h"
#include "game/content/palette.h"

namespace game {
namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

// Eased ramp from 0 at edge0 to 1 at edge1, level at both ends. The edges may be given in falling
// order, which turns the ramp round, but they must differ because their difference is the divisor.
float Smooth(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// The shifts and odd multipliers can each be undone, so different inputs never collide; 0 maps to
// 0.
std::uint32_t Hash(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}
// Distance in (x, z) to the clearing: its centre, drawn out by the runout towards +z.
float ClearingDistance(const IslandSettings& s, float x, float z) {
  // Beside the runout only the sideways distance counts. With the centre at z = -170 and a runout
  // of 70, a point at z = -120 is measured from z = -120. A negative runout counts as none.
  const float along = std::clamp(z - s.clearingCentre.y, 0.0f, std::max(s.clearingRunout, 0.0f));
  return glm::distance(Vector2(x, z), Vector2(s.clearingCentre.x, s.clearingCentre.y + along));
}

// Dropping 8 bits leaves 24, which a float holds exactly, so the result never rounds up to 1.
float Unit(std::uint32_t h) { return static_cast<float>(h >> 8) * (1.0f / 16777216.0f); }

// Where in the noise's 256-unit period a seed's island is read from; the fractional part keeps
// the lattice points (where the noise is always 0.5) off the island's own grid.
Vector2 NoiseOffset(std::uint32_t seed, std::uint32_t salt) {
  return {Unit(Hash(seed * 2654435761u + salt)) * 200.0f + 3.37f,
          Unit(Hash(seed * 40503u + salt + 1u)) * 200.0f + 7.91f};
}

// Height relative to the water at a world point. The order matters: island shape first, then the
// clearing, then the rim, each overriding what came before.
float Elevation(const IslandSettings& s, float x, float z) {
  const float half = s.size * 0.5f;
  const float u = x / half, v = z / half;
  const Vector2 warpAt = NoiseOffset(s.seed, 11u), hillAt = NoiseOffset(s.seed, 23u);
  // A coastline that wanders: the radial distance stretched by low-frequency noise.
  const float warp = engine::PerlinNoise::Sample(u * 1.6f + warpAt.x, v * 1.6f + warpAt.y) - 0.5f;
  // A positive warp enlarges the radius and pulls the coast inwards: a warp of 0.5 multiplies it
  // by 1.3.
  const float radial = std::sqrt(u * u + v * v) * (1.0f + 0.6f * warp);
  const float island = 1.0f - Smooth(0.42f, 0.9f, radial);

  float fbm = 0.0f, amplitude = 1.0f, frequency = 2.4f, total = 0.0f;
  for (int octave = 0; octave < 5; ++octave) {
    fbm +=
        amplitude * (engine::PerlinNoise::Sample(u * frequency + hillAt.x, v * frequency + hillAt.y) - 0.5f);
    total += amplitude;
    amplitude *= 0.5f;
    // A factor slightly off 2 keeps the octaves' lattices from lining up.
    frequency *= 2.03f;
  }
  // Dividing by the summed amplitudes gives a weighted mean, which 2.2 then spreads about 0.5: a
  // mean of 0.1 becomes 0.72.
  const float hills = std::clamp(0.5f + fbm / total * 2.2f, 0.0f, 1.0f);
  // The power 2.5 holds middling ground down: 0.5 gives about 0.18, while 1 stays 1.
  const float mountain = hills * hills * std::sqrt(hills);  // mostly rolling, a few real peaks

  const float toClearing = ClearingDistance(s, x, z);
  // Mountains are held back well beyond the clearing: for a radius of 34 they are absent within
  // 40.8 and at full strength from 153.
  const float calm = Smooth(s.clearingRadius * 1.2f, s.clearingRadius * 4.5f, toClearing);
  // With hills, mountain and calm all at 1 this is 1.5 + 2.5 + (peakHeight - 4), exactly
  // peakHeight for peaks of 4 or more.
  const float land = 1.5f + 2.5f * hills + std::max(s.peakHeight - 4.0f, 0.0f) * mountain * calm;
  float h = -s.seaDepth + (land + s.seaDepth) * island;

  // Blending after the falloff keeps the clearing at its height even where the island shape alone
  // would have sunk it.
  h = s.clearingHeight +
      (h - s.clearingHeight) * Smooth(s.clearingRadius, s.clearingRadius * 2.0f, toClearing);
  // The larger of the two axes makes a square rim. For a size of 640 the land starts sinking at
  // 268.8 from the centre line and is sea floor from 307.2, whatever the earlier steps gave.
  const float rim = std::max(std::abs(u), std::abs(v));
  return -s.seaDepth + (h + s.seaDepth) * (1.0f - Smooth(0.84f, 0.96f, rim));
}

// Here h is measured from the water and slopeUp is 1 for level ground, 0 for a cliff. The cell
// number only feeds the brightness variation.
Color SurfaceColor(const IslandSettings& s, float x, float z, float h, float slopeUp, std::uint32_t cell) {
  const float toClearing = ClearingDistance(s, x, z);
  using P = Palette;
  Color c;
  if (h < -0.8f) {
    c = Color::Lerp(P::SEA_FLOOR, P::SAND, (h + 4.0f) / 3.2f);
  } else if (h < 1.6f) {
    c = P::SAND;
  } else {
    c = Color::Lerp(P::SAND, P::GRASS_LOW, (h - 1.6f) / 1.2f);
    if (h > 2.8f) {
      // Patches of dry and deep grass, a field or two across, so the meadows are not one sheet.
      const Vector2 at = NoiseOffset(s.seed, 37u);
      const float patch = engine::PerlinNoise::Sample(x / 70.0f + at.x, z / 70.0f + at.y) - 0.5f;
      const Color grass = patch > 0.0f ? Color::Lerp(P::GRASS_LOW, P::GRASS_DRY, patch * 3.0f)
                                       : Color::Lerp(P::GRASS_LOW, P::GRASS_DEEP, -patch * 3.0f);
      // The high grass colour is reached half a peakHeight above 2.8, so at 30.3 for a peak of 55.
      c = Color::Lerp(grass, P::GRASS_HIGH, (h - 2.8f) / (0.5f * s.peakHeight));
    }
    c = Color::Lerp(P::CLEARING, c, Smooth(s.clearingRadius, s.clearingRadius * 1.8f, toClearing));
  }
  if (h > -0.5f) {
    const Color rock =
        Color::Lerp(P::ROCK, P::ROCK_LIGHT, Smooth(0.45f * s.peakHeight, 0.9f * s.peakHeight, h));
    // The falling edges make steepness count: no rock up to about 31 degrees of slope, full rock
    // from about 46. Taking the maximum lets either steepness or height expose rock alone.
    const float rocky =
        std::max(Smooth(0.86f, 0.7f, slopeUp), Smooth(0.6f * s.peakHeight, 0.85f * s.peakHeight, h));
    c = Color::Lerp(c, rock, rocky);
  }
  // A touch of per-face variation keeps large flat areas from reading as one plastic sheet.
  return Palette::Shade(c, 0.965f + 0.07f * Unit(Hash(cell * 747796405u + s.seed)));
}

}  // namespace

std::unique_ptr<engine::HeightField> IslandTerrain::Heights(const std::string& name,
                                                            const IslandSettings& settings) {
  auto field = std::make_unique<engine::HeightField>(name);
  // Two samples are the least that span a side; one would make the step divide by zero.
  const int n = std::max(settings.resolution, 2);
  field->resolution = n;
  // Samples are stored as fractions of size.y. With the defaults it is 12 + 55 + 4 = 71, so the
  // water line is stored as 12 / 71, about 0.169.
  field->size = Vector3(settings.size, settings.seaDepth + settings.peakHeight + HEADROOM, settings.size);
  field->heights.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
  const float step = settings.size / static_cast<float>(n - 1), half = settings.size * 0.5f;
  for (int row = 0; row < n; ++row) {
    for (int column = 0; column < n; ++column) {
      const float h = Elevation(settings, -half + static_cast<float>(column) * step,
                                -half + static_cast<float>(row) * step);
      field->heights[static_cast<std::size_t>(row) * static_cast<std::size_t>(n) +
                     static_cast<std::size_t>(column)] =
          std::clamp((h + settings.seaDepth) / field->size.y, 0.0f, 1.0f);
    }
  }
  ++field->version;
  return field;
}

std::unique_ptr<engine::Mesh> IslandTerrain::Surface(const std::string& meshName,
                                                     const engine::HeightField& field,
                                                     const IslandSettings& settings) {
  MeshBuilder b(meshName);
  if (!field.Valid()) return b.Finish();
  const int n = field.resolution;
  // An upper bound, since deep faces are skipped: 97 samples give 96 * 96 * 2 = 18432 faces.
  b.Reserve(static_cast<std::size_t>(n - 1) * static_cast<std::size_t>(n - 1) * 2);
  const float stepX = field.size.x / static_cast<float>(n - 1),
              stepZ = field.size.z / static_cast<float>(n - 1);
  // The settings must be those the field was built with, or colours and the depth cut would be
  // taken at the wrong heights.
  const Vector3 origin = Origin(settings);
  const auto corner = [&](int column, int row) {
    return Vector3(static_cast<float>(column) * stepX, field.HeightAt(column, row),
                   static_cast<float>(row) * stepZ);
  };
  const float drop = WATER_LEVEL - DROP_DEPTH - origin.y;  // in the field's frame
  const auto face = [&](const Vector3& a, const Vector3& c1, const Vector3& c2, std::uint32_t cell) {
    // Testing the highest corner keeps faces that straddle the limit, so no gap opens above it.
    if (std::max({a.y, c1.y, c2.y}) < drop) return;
    const Vector3 centre = (a + c1 + c2) / 3.0f;
    const Vector3 normal = glm::normalize(glm::cross(c1 - a, c2 - a));
    const Vector2 world(centre.x + origin.x, centre.z + origin.z);
    const Color color =
        SurfaceColor(settings, world.x, world.y, centre.y + origin.y, std::abs(normal.y), cell);
    // A point one unit beneath the face serves as its inner side, so the ground always faces up.
    b.Triangle(a, c1, c2, color, centre - Vector3(0.0f, 1.0f, 0.0f));
  };
  for (int row = 0; row + 1 < n; ++row) {
    for (int column = 0; column + 1 < n; ++column) {
      // The same diagonal the physics height field uses, from (column, row + 1) to (column + 1, row).
      const Vector3 p00 = corner(column, row), p10 = corner(column + 1, row);
      const Vector3 p01 = corner(column, row + 1), p11 = corner(column + 1, row + 1);
      // Doubling leaves the odd numbers for the second face, giving each face of the grid its own
      // number.
      const auto cell = static_cast<std::uint32_t>(row * n + column) * 2u;
      face(p00, p01, p10, cell);
      face(p10, p01, p11, cell + 1u);
    }
  }
  return b.Finish();
}

engine::Vector3 IslandTerrain::Origin(const IslandSettings& settings) {
  return {-settings.size * 0.5f, WATER_LEVEL - settings.seaDepth, -settings.size * 0.5f};
}

float IslandTerrain::WorldHeight(const engine::HeightField& field, const IslandSettings& settings,
                                 float worldX, float worldZ) {
  const Vector3 origin = Origin(settings);
  return origin.y + field.SampleHeight(worldX - origin.x, worldZ - origin.z);
}

IslandTerrain::Result IslandTerrain::Build(const std::string& name, const IslandSettings& settings) {
  Result result;
  result.field = engine::AssetLibrary<engine::HeightField>::Add(name, Heights(name, settings));
  // The mesh is cut from the registered field, so the drawn ground and the collider share the same
  // samples.
  result.mesh = engine::AssetLibrary<engine::Mesh>::Add("terrain_" + name,
                                                        Surface("terrain_" + name, *result.field, settings));
  result.origin = Origin(settings);
  return result;
}

IslandTerrain::Result IslandTerrain::Build(const std::string& name, std::uint32_t seed, int resolution,
                                           float size) {
  IslandSettings settings;
  settings.seed = seed;
  settings.resolution = resolution;
  settings.size = size;
  return Build(name, settings);
}

}  // namespace game
