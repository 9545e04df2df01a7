// BoidUnit: the three flocking sums with the master as a member, the turn rate and the noisy speed.
#include "gameplay/scenery/boid_unit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/mathf.h"
#include "engine/core/random.h"
#include "engine/core/rotation.h"
#include "engine/physics/box_collider.h"
#include "gameplay/scenery/boid_master.h"
#include "tests/scenery/flock_scene.h"

namespace {

using namespace flock_testing;
using engine::Quaternion;
using engine::Vector3;

struct Bird {
  Vector3 p;
  Quaternion q;
};

// One unit's step as the Part writes it, against the birds as they are at that moment; the
// neighbours are what the overlap query finds: bird spheres touching the search sphere.
Quaternion ExpectedTurn(const std::vector<Bird>& birds, std::size_t self, const Zephra::BoidMaster& m,
                        float dt) {
  const Vector3 p = birds[self].p;
  Vector3 s{0.0f};
  Vector3 a = m.GetTransform().Forward();
  Vector3 c = m.GetTransform().Position();
  int n = 0;
  for (std::size_t i = 0; i < birds.size(); ++i) {
    const float distance = glm::length(birds[i].p - p);
    if (distance > m.neighborDistance + BIRD_RADIUS) continue;
    ++n;
    if (i == self) continue;
    const Vector3 d = p - birds[i].p;
    s += d * (std::clamp(1.0f - distance / m.neighborDistance, 0.0f, 1.0f) / distance);
    a += engine::Rotation::Forward(birds[i].q);
    c += birds[i].p;
  }
  const Vector3 steering = s + a / static_cast<float>(n) + glm::normalize(c / static_cast<float>(n) - p);
  const Quaternion target = engine::Rotation::FromToRotation(engine::VectorForward, glm::normalize(steering));
  return engine::Rotation::Slerp(target, birds[self].q, std::exp(-m.rotationCoefficient * dt));
}

TEST(BoidUnit, SteersBySeparationAlignmentAndCohesionWithTheMasterAsAMember) {
  testing_support::GameFixture f;
  FlockOptions options;
  options.rotationCoefficient = 40.0f;  // about half the turn in one frame, so a wrong sum shows plainly
  Zephra::BoidMaster& master = StartFlock(f, options);
  const Vector3 m = master.GetTransform().Position();
  // Two close birds and a third whose sphere reaches into their search radius while its centre lies
  // beyond neighborDistance (no push, but it counts for heading and centre).
  std::vector<Bird> birds{{m + Vector3{2.0f, 0.0f, 3.0f}, engine::Rotation::Identity()},
                          {m + Vector3{4.0f, 1.0f, 3.0f}, engine::Rotation::Euler(0.0f, 45.0f, 0.0f)},
                          {m + Vector3{2.0f, 0.0f, 13.5f}, engine::Rotation::Euler(-30.0f, 0.0f, 0.0f)}};
  std::vector<Zephra::BoidUnit*> units;
  for (const Bird& b : birds) {
    engine::SceneObject* o = master.Spawn(b.p);
    o->GetTransform().Rotation(b.q);
    units.push_back(o->GetComponent<Zephra::BoidUnit>());
  }
  // A rock off the search layer, right beside the first bird: it must not count.
  engine::SceneObject* rock = f.Active().CreateObject("Rock");
  rock->GetTransform().Position(m + Vector3{2.0f, 0.0f, 4.0f});
  rock->AddComponent<engine::BoxCollider>();

  f.Step(1, DT);

  // Units update one after another in scene order, each seeing the ones before it already turned.
  std::vector<Bird> expected = birds;
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i].q = ExpectedTurn(expected, i, master, DT);
  for (std::size_t i = 0; i < units.size(); ++i) {
    const Quaternion actual = units[i]->GetTransform().Rotation();
    EXPECT_LT(engine::Rotation::Angle(actual, expected[i].q), 0.01f) << "bird " << i;
    EXPECT_GT(engine::Rotation::Angle(actual, birds[i].q), 0.5f) << "bird " << i << " should have turned";
    EXPECT_EQ(units[i]->GetTransform().Position(), birds[i].p) << "speed 0 keeps it in place";
  }
}

TEST(BoidUnit, TurnsAtTheRateOfTheMastersCoefficientReadEveryFrame) {
  testing_support::GameFixture f;
  Zephra::BoidMaster& master = StartFlock(f, FlockOptions{});
  const Vector3 m = master.GetTransform().Position();
  // Alone in its radius: it heads along the master's heading and towards the master.
  const Vector3 p = m + Vector3{0.0f, 0.0f, 20.0f};
  Zephra::BoidUnit& unit = *master.Spawn(p)->GetComponent<Zephra::BoidUnit>();
  unit.GetTransform().Rotation(engine::Rotation::Identity());
  const Quaternion target = engine::Rotation::FromToRotation(
      engine::VectorForward, glm::normalize(master.GetTransform().Forward() + glm::normalize(m - p)));
  const float before = engine::Rotation::Angle(unit.GetTransform().Rotation(), target);
  ASSERT_NEAR(before, 135.0f, 0.01f);

  f.Step(1, DT);
  const float afterOne = engine::Rotation::Angle(unit.GetTransform().Rotation(), target);
  EXPECT_NEAR(afterOne, before * std::exp(-5.0f * static_cast<float>(DT)), 0.01f);

  master.rotationCoefficient = 0.0f;
  f.Step(1, DT);
  EXPECT_NEAR(engine::Rotation::Angle(unit.GetTransform().Rotation(), target), afterOne, 0.01f)
      << "k = 0 never turns";

  master.rotationCoefficient = 2.0f;
  f.Step(1, DT);
  EXPECT_NEAR(engine::Rotation::Angle(unit.GetTransform().Rotation(), target),
              afterOne * std::exp(-2.0f * static_cast<float>(DT)), 0.01f);

  master.rotationCoefficient = 1e6f;
  f.Step(1, DT);
  EXPECT_LT(engine::Rotation::Angle(unit.GetTransform().Rotation(), target), 0.01f)
      << "a huge k faces it at once";
}

class BoidUnitSpeedTest : public ::testing::TestWithParam<float> {};

TEST_P(BoidUnitSpeedTest, FliesForwardAtANoisySpeedWithinItsBounds) {
  const float variation = GetParam();
  engine::Random::Seed(11);
  testing_support::GameFixture f;
  FlockOptions o;
  o.speed = 10.0f;
  o.speedVariation = variation;
  o.rotationCoefficient = 0.0f;  // a straight line, so every step lies along the forward axis
  Zephra::BoidMaster& master = StartFlock(f, o);
  engine::Transform& bird =
      master.Spawn(master.GetTransform().Position() + Vector3{0.0f, 0.0f, 50.0f})->GetTransform();
  const Vector3 forward = bird.Forward();

  float lowest = 1e9f;
  float highest = -1e9f;
  for (int frame = 0; frame < 200; ++frame) {
    const Vector3 from = bird.Position();
    f.Step(1, DT);
    const Vector3 step = bird.Position() - from;
    EXPECT_LT(glm::length(glm::cross(step, forward)), 1e-3f);
    const float v = glm::dot(step, forward) / static_cast<float>(DT);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
  EXPECT_GE(lowest, 10.0f * (1.0f - variation) - 1e-2f);
  EXPECT_LE(highest, 10.0f * (1.0f + variation) + 1e-2f);
  if (variation == 0.0f) {
    EXPECT_NEAR(highest - lowest, 0.0f, 1e-2f) << "exactly the base speed";
  } else {
    EXPECT_GT(highest - lowest, 0.5f * variation) << "the noise makes the speed vary";
  }
}

INSTANTIATE_TEST_SUITE_P(Variations, BoidUnitSpeedTest, ::testing::Values(0.0f, 0.5f, 1.0f));

}  // namespace
