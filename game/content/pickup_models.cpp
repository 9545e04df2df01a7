// PickupModels: a faceted cyan ball and two diamond-section gold rings.
#include "game/content/pickup_models.h"

#include "game/content/mesh_builder.h"
#include "game/content/palette.h"

namespace game {

// Wraps one MeshBuilder shape per call, a ball scaled to SPHERE_RADIUS or a torus with a
// four-sided tube, and returns it as a new mesh that the caller owns.
std::unique_ptr<engine::Mesh> PickupModels::Sphere() {
  MeshBuilder b("pickup_sphere");
  b.Ball(MeshBuilder::Place(engine::Vector3(0.0f), engine::Vector3(0.0f), engine::Vector3(SPHERE_RADIUS)), 1,
         Palette::PICKUP_CYAN, 0.0f, 0.06f, 5);
  return b.Finish();
}

std::unique_ptr<engine::Mesh> PickupModels::Ring() {
  MeshBuilder b("pickup_ring");
  b.Torus(MeshBuilder::Place(engine::Vector3(0.0f)), 24, 4, RING_RADIUS, RING_TUBE_RADIUS,
          Palette::PICKUP_GOLD);
  return b.Finish();
}

// The tubes clear each other by 0.05: this one reaches 0.68 + 0.045 = 0.725, the outer one starts
// at 0.82 - 0.045 = 0.775. A tube radius of 0.07 would make them touch.
std::unique_ptr<engine::Mesh> PickupModels::InnerRing() {
  MeshBuilder b("pickup_ring_inner");
  b.Torus(MeshBuilder::Place(engine::Vector3(0.0f)), 22, 4, INNER_RING_RADIUS, RING_TUBE_RADIUS,
          Palette::PICKUP_GOLD);
  return b.Finish();
}

}  // namespace game
