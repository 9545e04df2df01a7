// The autopilot's surface probes asked only for the highest of some points: that height comes out as
// the points' own probes give it, past a flock it must not take for the ground, too.
#include "game/autopilot_probe.h"

#include <algorithm>
#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "gameplay/scenery/boid_master.h"
#include "tests/physics/physics_test_scene.h"

namespace {

struct ProbeCase {
  const char* name;
  std::vector<engine::Vector3> points;
};

TEST(AutopilotProbe, TheHighestOfTheWaysComesBackAsEachPointsOwnProbeGivesIt) {
  physics_test::PhysicsScene s{false};
  s.StaticBox("Ground", {0.0f, -1.0f, 0.0f}, {400.0f, 2.0f, 400.0f});
  s.StaticBox("Crate", {20.0f, 5.0f, 0.0f}, {4.0f, 10.0f, 4.0f});  // top at 10
  s.StaticBox("Roof", {-20.0f, 4.0f, 0.0f}, {12.0f, 8.0f, 4.0f});  // a flat top at 8, met by several
  // A flock's solid far above the ground: looked past, so what lies under it counts.
  engine::SceneObject* flock = s.StaticBox("Flock", {0.0f, 50.0f, 0.0f}, {6.0f, 1.0f, 6.0f});
  flock->AddComponent<Zephra::BoidMaster>()->spawnCount = 0;
  s.Start();
  s.Steps(1);
  game::AutopilotProbe probe;
  probe.Aeroplane(nullptr);

  const std::array<ProbeCase, 4> cases = {{
      {"under the flock first, the crate after", {{0.0f, 0, 0.0f}, {-40.0f, 0, 5.0f}, {20.0f, 0, 0.0f}}},
      {"the crate first", {{20.0f, 0, 0.0f}, {0.0f, 0, 0.0f}, {-20.0f, 0, 0.0f}}},
      {"along the roof", {{-25.0f, 0, 0.0f}, {-22.0f, 0, 1.0f}, {-18.0f, 0, -1.0f}, {-15.0f, 0, 0.0f}}},
      {"open ground only", {{60.0f, 0, 60.0f}, {70.0f, 0, 65.0f}}},
  }};
  for (const ProbeCase& c : cases) {
    SCOPED_TRACE(c.name);
    probe.Forget();
    float expected = game::AutopilotProbe::NOTHING;
    for (const engine::Vector3& p : c.points)
      expected = std::max(expected, probe.SurfaceHeight(p.x, p.z, 100.0f));
    std::vector<float> heights(c.points.size());
    probe.Forget();
    probe.SurfaceHeights(c.points, 100.0f, heights, nullptr, nullptr, 0);
    EXPECT_EQ(*std::max_element(heights.begin(), heights.end()), expected);
    for (std::size_t i = 0; i < c.points.size(); ++i)
      EXPECT_LE(heights[i], probe.SurfaceHeight(c.points[i].x, c.points[i].z, 100.0f)) << "point " << i;
  }
}

// What the probe learnt about a collider outlives the frame, but not a re-parenting: a crate hung under a
// flock is looked past from the next frame on, and one taken out again is ground once more.
TEST(AutopilotProbe, ACrateHungUnderAFlockIsLookedPastFromTheNextFrameOn) {
  physics_test::PhysicsScene s{false};
  s.StaticBox("Ground", {0.0f, -1.0f, 0.0f}, {400.0f, 2.0f, 400.0f});
  engine::SceneObject* crate = s.StaticBox("Crate", {0.0f, 5.0f, 0.0f}, {4.0f, 10.0f, 4.0f});  // top at 10
  engine::SceneObject* flock = s.StaticBox("Flock", {100.0f, 50.0f, 0.0f}, {6.0f, 1.0f, 6.0f});
  flock->AddComponent<Zephra::BoidMaster>()->spawnCount = 0;
  s.Start();
  s.Steps(1);
  game::AutopilotProbe probe;
  probe.Aeroplane(nullptr);

  const auto frame = [&] {
    s.Steps(1);
    probe.Refresh();
    return probe.SurfaceHeight(0.0f, 0.0f, 100.0f);
  };
  EXPECT_FLOAT_EQ(frame(), 10.0f);
  EXPECT_FLOAT_EQ(frame(), 10.0f);
  crate->GetTransform().SetParent(&flock->GetTransform());
  EXPECT_FLOAT_EQ(frame(), 0.0f);
  crate->GetTransform().SetParent(nullptr);
  EXPECT_FLOAT_EQ(frame(), 10.0f);
}

}  // namespace
