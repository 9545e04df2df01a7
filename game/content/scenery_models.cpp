// SceneryModels: the platform, the village house, the windmill and its sails, the paper lanterns.
#include "game/content/scenery_models.h"

#include "game/content/mesh_builder.h"
#include "game/content/palette.h"

namespace game {
namespace {

using engine::Vector3;
using P = Palette;

// Assembles the models from boxes, frusta and a few loose faces, collected in a local MeshBuilder
// and finished as one mesh per call. This helper places unrotated boxes by centre and full size,
// so a box standing on the ground needs a centre at half its height. The models share no state,
// but some must fit together through the header's constants: the windmill's axle starts at
// WINDMILL_HUB, where the separate sails go, and the post's arm takes its height from
// LANTERN_HOOK.
glm::mat4 At(const Vector3& centre, const Vector3& size) {
  return MeshBuilder::Place(centre, Vector3(0.0f), size);
}

}  // namespace

std::unique_ptr<engine::Mesh> SceneryModels::Platform() {
  MeshBuilder b("platform");
  const float halfWidth = PLATFORM_SIZE.x * 0.5f, halfLength = PLATFORM_SIZE.z * 0.5f;
  b.Box(At(Vector3(0.0f, -0.3f, 0.0f), Vector3(PLATFORM_SIZE.x, 0.6f, PLATFORM_SIZE.z)), P::STONE_DARK);
  // The plinth fills what the 0.6 m deck slab leaves of PLATFORM_SIZE.y: 6 m, centred at -3.6, so
  // it spans -0.6 to -6.6. Being 1 m smaller in x and z, it lets the slab overhang by half a metre
  // all round.
  b.Box(At(Vector3(0.0f, -0.6f - (PLATFORM_SIZE.y - 0.6f) * 0.5f, 0.0f),
           Vector3(PLATFORM_SIZE.x - 1.0f, PLATFORM_SIZE.y - 0.6f, PLATFORM_SIZE.z - 1.0f)),
        P::STONE);
  // Markings sit 3 cm proud of the deck, so they never fight it for depth.
  const float mark = 0.03f;
  // Centre-line dashes at z = -12, -6, 0, 6, 12 and 18, 3 m long with 3 m gaps. The first begins
  // at -13.5, clear of the threshold bars, which end at -19.4.
  for (int i = 0; i < 6; ++i) {
    b.Box(At(Vector3(0.0f, mark * 0.5f, -12.0f + 6.0f * static_cast<float>(i)), Vector3(0.45f, mark, 3.0f)),
          P::MARKING_WHITE);
  }
  for (float side : {-1.0f, 1.0f}) {
    b.Box(At(Vector3((halfWidth - 0.7f) * side, mark * 0.5f, 0.0f),
             Vector3(0.3f, mark, PLATFORM_SIZE.z - 2.0f)),
          P::MARKING_WHITE);
    for (int k = 0; k < 3; ++k) {  // threshold bars at the start end
      b.Box(At(Vector3((1.3f + 1.5f * static_cast<float>(k)) * side, mark * 0.5f, -halfLength + 3.0f),
               Vector3(0.8f, mark, 3.2f)),
            P::MARKING_WHITE);
    }
    for (float end : {-1.0f, 1.0f}) {  // red corner posts with cream caps
      // Posts stand 0.15 m in from the deck's edges. The cap's centre at 0.4 + 0.47 = 0.87 puts
      // its underside at 0.80, exactly on the post's top.
      const Vector3 post((halfWidth - 0.3f) * side, 0.4f, (halfLength - 0.3f) * end);
      b.Box(At(post, Vector3(0.3f, 0.8f, 0.3f)), P::PLANE_RED);
      b.Box(At(post + Vector3(0.0f, 0.47f, 0.0f), Vector3(0.34f, 0.14f, 0.34f)), P::CREAM);
    }
  }
  return b.Finish();
}

std::unique_ptr<engine::Mesh> SceneryModels::House() {
  MeshBuilder b("house");
  b.Box(At(Vector3(0.0f, 1.4f, 0.0f), Vector3(4.0f, 2.8f, 5.0f)), P::WALL_WHITE);
  // Gable roof along z as one closed prism overhanging the walls, and the white gable ends under it.
  const Vector3 roofInside(0.0f, 3.2f, 0.0f);
  // The eaves lie below the 2.8 m wall tops, yet the slope is still at about 2.9 above the wall
  // face (x = 2), so the wall corners stay inside the roof. Lowering the ridge or narrowing rx can
  // make them poke through.
  const float eave = 2.65f, ridge = 4.3f, rx = 2.35f, rz = 2.8f;
  const Vector3 lf(-rx, eave, -rz), rf(rx, eave, -rz), tf(0.0f, ridge, -rz);
  const Vector3 lb(-rx, eave, rz), rb(rx, eave, rz), tb(0.0f, ridge, rz);
  b.Quad(lf, tf, tb, lb, P::TERRACOTTA, roofInside);
  // The Shade factors bake fixed light into the colours, from the full-colour -x slope down to
  // 0.55 on the underside.
  b.Quad(tf, rf, rb, tb, Palette::Shade(P::TERRACOTTA, 0.92f), roofInside);
  b.Triangle(lf, rf, tf, Palette::Shade(P::TERRACOTTA, 0.75f), roofInside);
  b.Triangle(lb, rb, tb, Palette::Shade(P::TERRACOTTA, 0.75f), roofInside);
  b.Quad(lf, rf, rb, lb, Palette::Shade(P::TERRACOTTA, 0.55f), roofInside);
  for (float end : {-2.5f, 2.5f}) {
    b.Triangle(Vector3(-2.0f, 2.8f, end), Vector3(2.0f, 2.8f, end), Vector3(0.0f, 4.05f, end), P::WALL_WHITE,
               Vector3(0.0f, 3.2f, 0.0f));
  }
  // Doors and windows are thin boxes set partly into the wall: this one spans z = -2.58 to -2.48
  // around the wall face at -2.5, so no faces coincide and flicker.
  b.Box(At(Vector3(0.0f, 0.85f, -2.53f), Vector3(0.9f, 1.7f, 0.1f)), P::DOOR_WOOD);
  for (float x : {-1.25f, 1.25f})
    b.Box(At(Vector3(x, 1.6f, -2.52f), Vector3(0.7f, 0.7f, 0.08f)), P::WINDOW_BLUE);
  for (float x : {-2.02f, 2.02f}) {
    for (float z : {-1.1f, 1.1f}) b.Box(At(Vector3(x, 1.6f, z), Vector3(0.08f, 0.7f, 0.7f)), P::WINDOW_BLUE);
  }
  // The chimney starts at 3.35, just under the roof at its lower side (about 3.352 at x = 1.35),
  // so no gap shows. Its cap overlaps the top by 1 cm.
  b.Box(At(Vector3(1.1f, 4.0f, 1.3f), Vector3(0.5f, 1.3f, 0.5f)), P::WALL_WHITE);
  b.Box(At(Vector3(1.1f, 4.7f, 1.3f), Vector3(0.6f, 0.12f, 0.6f)), Palette::Shade(P::TERRACOTTA, 0.8f));
  return b.Finish();
}

std::unique_ptr<engine::Mesh> SceneryModels::Windmill() {
  MeshBuilder b("windmill");
  const glm::mat4 up = MeshBuilder::Place(Vector3(0.0f));
  b.Frustum(up, 8, 2.5f, 2.4f, 0.8f, P::STONE, P::STONE_DARK);
  // The tower stands on the 0.8 m base and is 7.2 m high, ending at 8.0 where the cap begins;
  // change one height and the parts above must move too.
  b.Frustum(MeshBuilder::Place(Vector3(0.0f, 0.8f, 0.0f)), 8, 2.2f, 1.35f, 7.2f, P::WOOD_LIGHT);
  b.Frustum(MeshBuilder::Place(Vector3(0.0f, 4.0f, 0.0f)), 8, 2.55f, 2.55f, 0.2f, P::WOOD_DARK);  // gallery
  b.Frustum(MeshBuilder::Place(Vector3(0.0f, 8.0f, 0.0f)), 8, 1.7f, 0.0f, 2.9f, P::TERRACOTTA,
            Palette::Shade(P::WOOD_DARK, 0.8f));
  // The axle runs from the hub at z = -1.95 back to -0.75, well inside the cap.
  b.Box(At(Vector3(0.0f, WINDMILL_HUB.y, WINDMILL_HUB.z + 0.6f), Vector3(0.45f, 0.45f, 1.2f)), P::WOOD_DARK);
  b.Box(At(Vector3(0.0f, 1.75f, -1.93f), Vector3(1.1f, 1.9f, 0.18f)), P::DOOR_WOOD);
  b.Box(At(Vector3(0.0f, 5.6f, -1.62f), Vector3(0.6f, 0.8f, 0.16f)), P::WINDOW_BLUE);
  return b.Finish();
}

std::unique_ptr<engine::Mesh> SceneryModels::WindmillSails() {
  MeshBuilder b("windmill_sails");
  b.Frustum(MeshBuilder::Place(Vector3(0.0f)), 8, 0.3f, 0.22f, 0.45f, P::WOOD_DARK);
  // Arms start 0.1 m from the axis, so this length makes the tips land exactly on
  // WINDMILL_SAIL_RADIUS.
  const float armLength = WINDMILL_SAIL_RADIUS - 0.1f;
  for (float yaw : {45.0f, 135.0f, 225.0f, 315.0f}) {
    const glm::mat4 arm = MeshBuilder::Place(Vector3(0.0f), Vector3(0.0f, yaw, 0.0f));
    // The box is laid out along the arm's own +z first and then turned by the yaw; the product's
    // order matters, since swapping it would distort the box instead of swinging it around the
    // hub.
    b.Box(arm * At(Vector3(0.0f, 0.25f, 0.1f + armLength * 0.5f), Vector3(0.16f, 0.16f, armLength)),
          P::WOOD_DARK);
    // The cloth lies on one side of the arm only, from x = 0.085, just past the arm's 0.08 half
    // width, and from z = 1.3 to 5.6, short of the tip.
    b.Box(arm * At(Vector3(0.56f, 0.25f, 3.45f), Vector3(0.95f, 0.04f, 4.3f)), P::SAIL_CLOTH);
  }
  return b.Finish();
}

std::unique_ptr<engine::Mesh> SceneryModels::Lantern() {
  MeshBuilder b("lantern");
  b.Box(At(Vector3(0.0f, -0.06f, 0.0f), Vector3(0.02f, 0.12f, 0.02f)), P::LANTERN_CAP);
  b.Frustum(MeshBuilder::Place(Vector3(0.0f, -0.2f, 0.0f)), 8, 0.13f, 0.1f, 0.08f, P::LANTERN_CAP);
  // Two mirrored frusta form the paper body, meeting at their widest (0.3) at y = -0.55. The
  // pieces stack without gaps: -0.12, -0.2, -0.55, -0.9, -0.98.
  b.Frustum(MeshBuilder::Place(Vector3(0.0f, -0.55f, 0.0f)), 8, 0.3f, 0.14f, 0.35f, P::LANTERN_PAPER);
  b.Frustum(MeshBuilder::Place(Vector3(0.0f, -0.9f, 0.0f)), 8, 0.14f, 0.3f, 0.35f, P::LANTERN_PAPER);
  b.Frustum(MeshBuilder::Place(Vector3(0.0f, -0.98f, 0.0f)), 8, 0.1f, 0.13f, 0.08f, P::LANTERN_CAP);
  return b.Finish();
}

std::unique_ptr<engine::Mesh> SceneryModels::LanternPost() {
  MeshBuilder b("lantern_post");
  b.Box(At(Vector3(0.0f, 0.125f, 0.0f), Vector3(0.42f, 0.25f, 0.42f)), P::STONE);
  b.Box(At(Vector3(0.0f, 1.45f, 0.0f), Vector3(0.16f, 2.9f, 0.16f)), P::WOOD_DARK);
  // The arm's height follows LANTERN_HOOK, but its reach is a literal: x = -0.05 (inside the post)
  // to 0.81. Moving the hook's x beyond that needs a longer arm here.
  b.Box(At(Vector3(0.38f, LANTERN_HOOK.y + 0.08f, 0.0f), Vector3(0.86f, 0.1f, 0.1f)), P::WOOD_DARK);
  return b.Finish();
}

}  // namespace game
