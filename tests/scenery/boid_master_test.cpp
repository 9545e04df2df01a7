// BoidMaster: units spawned from the template before the first frame, where and how the Part places them.
#include "gameplay/scenery/boid_master.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/rotation.h"
#include "gameplay/scenery/boid_unit.h"
#include "tests/scenery/flock_scene.h"

namespace {

using namespace flock_testing;

// One flock set-up; spawnCount may be zero or negative, and both must give an empty flock.
struct SpawnCase {
  const char* name;
  int spawnCount;
  bool parented;
};

class BoidMasterSpawnTest : public ::testing::TestWithParam<SpawnCase> {};

TEST_P(BoidMasterSpawnTest, SpawnsTheUnitsFromTheTemplateAroundTheMaster) {
  const SpawnCase& c = GetParam();
  // Positions and rotations are drawn at random, so the seed is fixed before StartFlock to make
  // each run repeat the same flock.
  engine::Random::Seed(7);
  testing_support::GameFixture f;
  FlockOptions o;
  o.spawnCount = c.spawnCount;
  o.parented = c.parented;
  o.rotationCoefficient = 0.0f;  // units keep their spawn rotation
  Zephra::BoidMaster& master = StartFlock(f, o);
  f.Step(1, DT);

  const std::vector<Zephra::BoidUnit*> units = f.Active().FindObjectsOfType<Zephra::BoidUnit>();
  // The clamp comes before the cast: -3 expects 0 units, where casting it directly would wrap to a
  // huge unsigned number.
  ASSERT_EQ(units.size(), static_cast<std::size_t>(std::max(c.spawnCount, 0)));
  const engine::Vector3 centre = master.GetTransform().Position();
  const engine::Quaternion heading = master.GetTransform().Rotation();
  // For the two empty cases this loop never runs, and the size check above is their whole test.
  for (Zephra::BoidUnit* unit : units) {
    EXPECT_EQ(unit->master.Get(), &master);
    EXPECT_EQ(unit->Owner().Name(), "Bird");
    EXPECT_LE(glm::length(unit->GetTransform().Position() - centre), o.spawnRadius + 1e-4f);
    // A quarter of the way from the master's rotation to a random one: at most 45 degrees off it.
    EXPECT_LE(engine::Rotation::Angle(unit->GetTransform().Rotation(), heading), 45.0f + 1e-3f);
    EXPECT_EQ(unit->GetTransform().Parent(), master.GetTransform().Parent()) << "a sibling of the master";
  }
}

// The last argument turns each case's name into the test's suffix, so names must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BoidMasterSpawnTest,
                         ::testing::Values(SpawnCase{"FiveAtTheTop", 5, false},
                                           SpawnCase{"FiveBesideTheMaster", 5, true},
                                           SpawnCase{"None", 0, false},
                                           SpawnCase{"NoneForANegativeCount", -3, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(BoidMaster, SpawnAtAPositionPlacesTheUnitThereAndAMissingTemplateSpawnsNothing) {
  testing_support::GameFixture f;
  Zephra::BoidMaster& master = StartFlock(f, FlockOptions{});
  engine::SceneObject* bird = master.Spawn(engine::Vector3{1.0f, 2.0f, 3.0f});
  ASSERT_NE(bird, nullptr);
  // Exact equality works because no frame is stepped after Spawn, so the unit has had no update in
  // which to move.
  EXPECT_EQ(bird->GetTransform().Position(), (engine::Vector3{1.0f, 2.0f, 3.0f}));
  EXPECT_EQ(bird->GetComponent<Zephra::BoidUnit>()->master.Get(), &master);

  // Capturing starts just before the template is taken away, so the count covers the two failing
  // spawns and nothing from the set-up.
  engine::LogCapture log;
  master.boidTemplate.Reset();
  EXPECT_EQ(master.Spawn(), nullptr);
  EXPECT_EQ(master.Spawn(), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << "told once, not for every unit";
  // The single unit is the bird placed above: the default options spawn none by themselves, and
  // the failed calls left nothing half-made in the scene.
  EXPECT_EQ(f.Active().FindObjectsOfType<Zephra::BoidUnit>().size(), 1u);
}

}  // namespace
