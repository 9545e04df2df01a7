// Rocks, trees and the bird, built in code.
#pragma once

#include <memory>

#include "engine/core/math_types.h"
#include "engine/geometry/mesh.h"

namespace game {

// Sizes in metres, origin on the ground at the foot of the model (rocks and birds: at their centre).
class NatureModels {
 public:
  static constexpr int ROCK_VARIANTS = 4;

  // A faceted grey-brown boulder about 2 m across, centred on the origin; each variant has its own
  // proportions and bumps (the same variant is the same rock every run). Sink it into the ground a
  // third of its height.
  static std::unique_ptr<engine::Mesh> Rock(int variant);
  // A pine of three stacked cones, 5 m tall.
  static std::unique_ptr<engine::Mesh> TreePine();
  // A broad-leaf tree with a round faceted crown, 4.4 m tall.
  static std::unique_ptr<engine::Mesh> TreeRound();
  // A gull facing +z with its wings spread (1.25 m), under 40 triangles for large flocks.
  static std::unique_ptr<engine::Mesh> Bird();
};

}  // namespace game
