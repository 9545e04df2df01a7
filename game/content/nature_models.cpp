// NatureModels: seeded boulders, two kinds of tree and a very small gull.
#include "game/content/nature_models.h"

#include <algorithm>
#include <array>
#include <string>

#include "game/content/mesh_builder.h"
#include "game/content/palette.h"

namespace game {
namespace {

using engine::Vector3;
using P = Palette;

}  // namespace

std::unique_ptr<engine::Mesh> NatureModels::Rock(int variant) {
  variant = std::clamp(variant, 0, ROCK_VARIANTS - 1);
  // Proportions chosen by hand so the variants read as different stones, not one stone rescaled.
  static constexpr std::array<Vector3, ROCK_VARIANTS> SHAPES{
      {{1.15f, 0.8f, 1.0f}, {1.0f, 0.65f, 1.3f}, {0.9f, 1.05f, 0.85f}, {1.35f, 0.55f, 1.1f}}};
  MeshBuilder b("rock_" + std::to_string(variant));
  const auto seed = static_cast<std::uint32_t>(variant * 31 + 7);
  b.Ball(MeshBuilder::Place(Vector3(0.0f), Vector3(0.0f, 37.0f * static_cast<float>(variant), 0.0f),
                            SHAPES[static_cast<std::size_t>(variant)]),
         1, variant % 2 == 0 ? P::ROCK : Palette::Shade(P::ROCK, 1.08f), 0.2f, 0.09f, seed);
  return b.Finish();
}

std::unique_ptr<engine::Mesh> NatureModels::TreePine() {
  MeshBuilder b("tree_pine");
  b.Frustum(MeshBuilder::Place(Vector3(0.0f)), 6, 0.22f, 0.15f, 1.4f, P::TRUNK);
  b.Frustum(MeshBuilder::Place(Vector3(0.0f, 0.9f, 0.0f)), 7, 1.5f, 0.0f, 2.2f, P::PINE_GREEN,
            Palette::Shade(P::PINE_GREEN, 0.7f));
  b.Frustum(MeshBuilder::Place(Vector3(0.0f, 2.1f, 0.0f), Vector3(0.0f, 20.0f, 0.0f)), 7, 1.15f, 0.0f, 1.9f,
            P::PINE_GREEN_LIGHT, Palette::Shade(P::PINE_GREEN, 0.7f));
  b.Frustum(MeshBuilder::Place(Vector3(0.0f, 3.25f, 0.0f), Vector3(0.0f, 40.0f, 0.0f)), 7, 0.8f, 0.0f, 1.75f,
            P::PINE_GREEN, Palette::Shade(P::PINE_GREEN, 0.7f));
  return b.Finish();
}

std::unique_ptr<engine::Mesh> NatureModels::TreeRound() {
  MeshBuilder b("tree_round");
  b.Frustum(MeshBuilder::Place(Vector3(0.0f)), 6, 0.26f, 0.18f, 2.2f, P::TRUNK);
  b.Ball(MeshBuilder::Place(Vector3(0.0f, 3.15f, 0.0f), Vector3(0.0f), Vector3(1.55f, 1.4f, 1.55f)), 1,
         P::LEAF_GREEN, 0.12f, 0.07f, 11);
  return b.Finish();
}

std::unique_ptr<engine::Mesh> NatureModels::Bird() {
  MeshBuilder b("bird");
  // Body: a tail point, a waist ring, a neck ring and the beak, each span closed against a point on
  // the body's axis.
  const Vector3 tail(0.0f, 0.01f, -0.3f);
  const std::array<Vector3, 4> waist{
      {{0.09f, 0.0f, 0.0f}, {0.0f, 0.08f, 0.0f}, {-0.09f, 0.0f, 0.0f}, {0.0f, -0.07f, 0.0f}}};
  const std::array<Vector3, 4> neck{
      {{0.05f, 0.03f, 0.19f}, {0.0f, 0.08f, 0.19f}, {-0.05f, 0.03f, 0.19f}, {0.0f, -0.02f, 0.19f}}};
  const Vector3 beak(0.0f, 0.03f, 0.33f);
  for (std::size_t i = 0; i < 4; ++i) {
    const std::size_t j = (i + 1) % 4;
    const bool top = i < 2;  // the two faces between the sides and the top ring point
    b.Triangle(tail, waist[i], waist[j], top ? P::BIRD_GREY : P::BIRD_WHITE, Vector3(0.0f, 0.01f, -0.1f));
    b.Quad(waist[i], neck[i], neck[j], waist[j], P::BIRD_WHITE, Vector3(0.0f, 0.02f, 0.1f));
    b.Triangle(neck[i], beak, neck[j], P::BEAK_ORANGE, Vector3(0.0f, 0.03f, 0.24f));
  }
  // Wings: a broad inner panel and a swept grey tip, grey above and white below; a forked tail.
  for (float side : {1.0f, -1.0f}) {
    const Vector3 rootFront(0.06f * side, 0.03f, 0.09f), rootBack(0.06f * side, 0.03f, -0.09f);
    const Vector3 elbowFront(0.32f * side, 0.07f, 0.06f), elbowBack(0.32f * side, 0.07f, -0.1f);
    const Vector3 tip(0.62f * side, 0.03f, -0.16f);
    b.TwoSidedTriangle(rootFront, rootBack, elbowBack, P::BIRD_GREY, P::BIRD_WHITE);
    b.TwoSidedTriangle(rootFront, elbowBack, elbowFront, P::BIRD_GREY, P::BIRD_WHITE);
    b.TwoSidedTriangle(elbowFront, elbowBack, tip, Palette::Shade(P::BIRD_GREY, 0.6f), P::BIRD_GREY);
  }
  b.TwoSidedTriangle(Vector3(0.0f, 0.01f, -0.22f), Vector3(0.1f, 0.02f, -0.4f), Vector3(-0.1f, 0.02f, -0.4f),
                     P::BIRD_GREY, P::BIRD_WHITE);
  return b.Finish();
}

}  // namespace game
