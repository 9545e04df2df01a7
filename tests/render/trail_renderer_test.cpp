// Trail points: dropped while moving, aged out in scaled time, cleared, and collected from a container.
#include "engine/render/trail_renderer.h"

#include <gtest/gtest.h>

#include "engine/core/math_types.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "tests/support/engine_fixture.h"

using engine::SceneObject;
using engine::TrailRenderer;
using engine::Vector3;
using testing_support::EngineFixture;

namespace {

constexpr double DT = 0.1;

// Moves the object one unit along x per frame for `frames` frames.
void Fly(EngineFixture& f, SceneObject& o, int frames) {
  for (int i = 0; i < frames; ++i) {
    o.GetTransform().Translate(Vector3(1.0f, 0.0f, 0.0f), engine::Space::World);
    f.Step(1, DT);
  }
}

}  // namespace

TEST(TrailRenderer, DropsPointsWhileMovingAndAgesThemOutInScaledTime) {
  EngineFixture f;
  SceneObject* o = f.NewScene().CreateObject("Plane");
  auto* trail = o->AddComponent<TrailRenderer>();
  trail->time = 1.0f;
  f.Start();

  f.Step(3, DT);  // at rest: one point where it was first seen, no more
  EXPECT_EQ(trail->PointCount(), 1u);

  Fly(f, *o, 4);
  ASSERT_EQ(trail->PointCount(), 5u);
  EXPECT_FLOAT_EQ(trail->Point(4).position.x, 4.0f);  // newest last, where the object is
  EXPECT_FLOAT_EQ(trail->Point(1).position.x, 1.0f);

  // Half speed: 1 s of real time is only 0.5 s of trail time, so the flown points survive it.
  engine::Time::TimeScale(0.5f);
  f.RunFor(1.0, DT);
  EXPECT_EQ(trail->PointCount(), 4u);  // only the one dropped before the flight (age >= 1) is gone
  engine::Time::TimeScale(1.0f);
  f.RunFor(1.0, DT);
  EXPECT_EQ(trail->PointCount(), 0u);  // resting object: nothing new once the old points died
}

TEST(TrailRenderer, ClearEmptiesAndStartsAFreshTrailWhereTheObjectIs) {
  EngineFixture f;
  SceneObject* o = f.NewScene().CreateObject("Plane");
  auto* trail = o->AddComponent<TrailRenderer>();
  f.Start();
  Fly(f, *o, 5);
  ASSERT_EQ(trail->PointCount(), 5u);

  trail->Clear();
  EXPECT_EQ(trail->PointCount(), 0u);
  f.Step(1, DT);
  ASSERT_EQ(trail->PointCount(), 1u);
  EXPECT_FLOAT_EQ(trail->Point(0).position.x, 5.0f);
}

TEST(TrailRenderer, NotEmittingOrBelowTheMinimumDistanceDropsNothing) {
  EngineFixture f;
  SceneObject* o = f.NewScene().CreateObject("Plane");
  auto* trail = o->AddComponent<TrailRenderer>();
  trail->minVertexDistance = 2.0f;
  f.Start();
  Fly(f, *o, 5);  // x = 1 (first sight) ... 5: points at 1, 3 and 5
  EXPECT_EQ(trail->PointCount(), 3u);

  trail->emitting = false;
  Fly(f, *o, 4);
  EXPECT_EQ(trail->PointCount(), 3u);
}

TEST(TrailRenderer, AFullRingKeepsTheNewestPoints) {
  EngineFixture f;
  SceneObject* o = f.NewScene().CreateObject("Plane");
  auto* trail = o->AddComponent<TrailRenderer>();
  trail->time = 1000.0f;
  f.Start();
  const int flown = static_cast<int>(TrailRenderer::MAX_POINTS) + 10;
  Fly(f, *o, flown);
  ASSERT_EQ(trail->PointCount(), TrailRenderer::MAX_POINTS);
  EXPECT_FLOAT_EQ(trail->Point(TrailRenderer::MAX_POINTS - 1).position.x, static_cast<float>(flown));
  EXPECT_FLOAT_EQ(trail->Point(0).position.x, static_cast<float>(flown - TrailRenderer::MAX_POINTS + 1));
}

// The aeroplane's trails sit under a container; clearing collects only the trails active in the scene.
TEST(TrailRenderer, ClearingTrailsCollectedFromAContainerOnlyReachesActiveOnes) {
  EngineFixture f;
  auto& scene = f.NewScene();
  SceneObject* plane = scene.CreateObject("Plane");
  SceneObject* container = scene.CreateObject("Trails", plane);
  auto* left = scene.CreateObject("Left", container)->AddComponent<TrailRenderer>();
  SceneObject* rightObject = scene.CreateObject("Right", container);
  auto* right = rightObject->AddComponent<TrailRenderer>();
  f.Start();
  Fly(f, *plane, 3);
  ASSERT_EQ(left->PointCount(), 3u);
  ASSERT_EQ(right->PointCount(), 3u);

  auto clearActiveTrails = [&] {
    for (TrailRenderer* t : container->GetComponentsInChildren<TrailRenderer>(false)) t->Clear();
  };

  rightObject->SetActive(false);
  clearActiveTrails();
  EXPECT_EQ(left->PointCount(), 0u);
  EXPECT_EQ(right->PointCount(), 3u);

  // Deactivated container (the crash reaction deactivates before clearing): nothing is found.
  rightObject->SetActive(true);
  Fly(f, *plane, 2);
  ASSERT_GT(left->PointCount(), 0u);
  container->SetActive(false);
  clearActiveTrails();
  EXPECT_GT(left->PointCount(), 0u);
  EXPECT_EQ(right->PointCount(), 5u);

  // An inactive trail does not emit even though its parent moves.
  Fly(f, *plane, 2);
  EXPECT_EQ(right->PointCount(), 5u);
}
