// AircraftModels: the aeroplane assembled from faceted frustums and boxes, and its propeller.
#include "game/content/aircraft_models.h"

#include "game/content/mesh_builder.h"
#include "game/content/palette.h"

namespace game {
namespace {

using engine::Vector3;
using P = Palette;

// Octagonal body sections along +z: Euler x = 90 lays a frustum's axis (its own +y) along +z, and a
// few degrees more tilt it down towards the nose.
void Section(MeshBuilder& b, const Vector3& start, float pitch, float r0, float r1, float length,
             const engine::Color& color, const Vector3& squash = Vector3(1.0f)) {
  b.Frustum(MeshBuilder::Place(start, Vector3(90.0f + pitch, 0.0f, 0.0f), squash), 8, r0, r1, length, color);
}

// One wing from its root outwards along local x (side +1 right, -1 left), with dihedral.
void Wing(MeshBuilder& b, float side) {
  const glm::mat4 frame =
      MeshBuilder::Place(Vector3(0.2f * side, -0.32f, 0.3f), Vector3(0.0f, 0.0f, 5.0f * side));
  b.Box(frame *
            MeshBuilder::Place(Vector3(1.25f * side, 0.0f, 0.0f), Vector3(0.0f), Vector3(2.5f, 0.12f, 1.15f)),
        P::PLANE_RED);
  b.Box(frame * MeshBuilder::Place(Vector3(2.65f * side, 0.0f, -0.02f), Vector3(0.0f),
                                   Vector3(0.3f, 0.11f, 1.1f)),
        P::CREAM);
}

// A main or nose wheel: an octagonal disc across x, centred on `centre`, with its leg up to `top`.
void Wheel(MeshBuilder& b, const Vector3& centre, float radius, float top, float splay) {
  const float legHeight = top - centre.y;
  b.Box(MeshBuilder::Place(Vector3(centre.x, centre.y + legHeight * 0.5f, centre.z),
                           Vector3(0.0f, 0.0f, splay), Vector3(0.07f, legHeight, 0.09f)),
        P::STEEL);
  // Euler z = 90 lays the frustum's axis along -x, so start half a width to the right of centre.
  const float width = 0.13f;
  b.Frustum(MeshBuilder::Place(centre + Vector3(width * 0.5f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 90.0f)), 8,
            radius, radius, width, P::RUBBER, P::STEEL);
}

}  // namespace

std::unique_ptr<engine::Mesh> AircraftModels::Aeroplane() {
  MeshBuilder b("aeroplane");
  // Fuselage, tail to nose: the tail cone rises a little towards the tail, a red band, the cabin,
  // the red cowling (its front face is where the propeller sits).
  Section(b, Vector3(0.0f, 0.28f, -3.0f), 6.4f, 0.12f, 0.46f, 2.06f, P::CREAM);
  Section(b, Vector3(0.0f, 0.05f, -0.95f), 0.0f, 0.46f, 0.48f, 0.2f, P::PLANE_RED);
  Section(b, Vector3(0.0f, 0.05f, -0.75f), 0.0f, 0.48f, 0.5f, 1.8f, P::CREAM);
  Section(b, Vector3(0.0f, 0.05f, 1.05f), 0.0f, 0.5f, 0.38f, 0.65f, P::PLANE_RED);
  // Canopy and windscreen, squashed to sit low, and the spine fairing behind them.
  const Vector3 low(1.0f, 1.0f, 0.72f);
  Section(b, Vector3(0.0f, 0.46f, -0.3f), 0.0f, 0.27f, 0.27f, 0.75f, P::GLASS, low);
  Section(b, Vector3(0.0f, 0.46f, 0.45f), 0.0f, 0.27f, 0.06f, 0.42f, P::GLASS, low);
  Section(b, Vector3(0.0f, 0.3f, -1.45f), -9.3f, 0.06f, 0.27f, 1.16f, P::CREAM, low);

  Wing(b, 1.0f);
  Wing(b, -1.0f);
  // Tailplane and the fin, its top swept back.
  b.Box(MeshBuilder::Place(Vector3(0.0f, 0.27f, -2.72f), Vector3(0.0f), Vector3(2.2f, 0.07f, 0.6f)),
        P::PLANE_RED);
  b.Box(MeshBuilder::Place(Vector3(0.0f, 0.72f, -2.72f), Vector3(-12.0f, 0.0f, 0.0f),
                           Vector3(0.07f, 0.85f, 0.62f)),
        P::PLANE_RED);
  b.Box(MeshBuilder::Place(Vector3(0.0f, 1.07f, -2.8f), Vector3(-12.0f, 0.0f, 0.0f),
                           Vector3(0.075f, 0.16f, 0.5f)),
        P::CREAM);
  // Tricycle gear, so the aeroplane rests level on a flat deck like its box collider.
  Wheel(b, Vector3(0.92f, -0.73f, 0.45f), 0.22f, -0.3f, 10.0f);
  Wheel(b, Vector3(-0.92f, -0.73f, 0.45f), 0.22f, -0.3f, -10.0f);
  Wheel(b, Vector3(0.0f, -0.77f, 1.3f), 0.18f, -0.35f, 0.0f);
  return b.Finish();
}

std::unique_ptr<engine::Mesh> AircraftModels::Propeller() {
  MeshBuilder b("propeller");
  b.Frustum(MeshBuilder::Place(Vector3(0.0f)), 8, 0.2f, 0.0f, 0.42f, P::CREAM);
  b.Frustum(MeshBuilder::Place(Vector3(0.0f, -0.04f, 0.0f)), 8, 0.21f, 0.21f, 0.05f, P::PLANE_RED);
  // Two blades along local ±z, each pitched 20 degrees about its own length.
  for (float yaw : {0.0f, 180.0f}) {
    const glm::mat4 blade = MeshBuilder::Place(Vector3(0.0f, 0.1f, 0.0f), Vector3(0.0f, yaw, 0.0f)) *
                            MeshBuilder::Place(Vector3(0.0f), Vector3(0.0f, 0.0f, 20.0f));
    b.Box(blade * MeshBuilder::Place(Vector3(0.0f, 0.0f, 0.46f), Vector3(0.0f), Vector3(0.16f, 0.04f, 0.8f)),
          P::PROPELLER_WOOD);
    b.Box(
        blade * MeshBuilder::Place(Vector3(0.0f, 0.0f, 0.93f), Vector3(0.0f), Vector3(0.15f, 0.035f, 0.14f)),
        P::TIP_YELLOW);
  }
  return b.Finish();
}

}  // namespace game
