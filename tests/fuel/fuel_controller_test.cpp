// The fuel tank driven by its real channels: take-off starts the burn, spheres refuel, a revive
// refills; the low and empty moments, their latch, and a scene without an empty-tank listener.
#include "gameplay/fuel/fuel_controller.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/lifecycle.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collision.h"
#include "engine/physics/sphere_collider.h"
#include "gameplay/events/tags.h"
#include "gameplay/failure/revive_permission_provider.h"
#include "gameplay/fuel/pickup_sphere.h"
#include "gameplay/level/take_off_publisher.h"
#include "tests/support/game_fixture.h"

using Zephra::FuelController;

namespace {

// gameTime is scaled time, for comparing with the take-off; the frame number tells whether two
// events came in the same frame.
struct Heard {
  std::string event;
  float gameTime;
  std::int64_t frame;
};
using Journal = std::vector<Heard>;

// A subscriber of the tank's two channels, attached while enabled; the empty one only when asked.
class FuelListener : public engine::Component {
 public:
  // The journal is borrowed, not owned, and must outlive the component.
  FuelListener(Journal* journal, bool hearEmpty) : _journal(journal), _hearEmpty(hearEmpty) {}
  // Attaches at once because OnEnable has already run; the flag makes a later enable attach the
  // handler again.
  void HearEmpty() {
    _hearEmpty = true;
    FuelController::OnFuelEmptyEvent.Attach<&FuelListener::Empty>(this);
  }

 protected:
  void OnEnable() override {
    FuelController::OnFuelLowEvent.Attach<&FuelListener::Low>(this);
    if (_hearEmpty) FuelController::OnFuelEmptyEvent.Attach<&FuelListener::Empty>(this);
  }
  // The channels belong to the class, not to one tank, so a listener must leave them when
  // disabled. The empty one is detached whether or not it was attached.
  void OnDisable() override {
    FuelController::OnFuelLowEvent.Detach<&FuelListener::Low>(this);
    FuelController::OnFuelEmptyEvent.Detach<&FuelListener::Empty>(this);
  }

 private:
  void Low() { Note("low"); }
  void Empty() { Note("empty"); }
  void Note(const char* event) {
    _journal->push_back({event, engine::Time::GameTime(), engine::Time::FrameCount()});
  }
  Journal* _journal;
  bool _hearEmpty;
};

class FuelTest : public ::testing::Test {
 protected:
  // Can be called again within one test: it empties the journal and the sphere list, opens a new
  // scene and points the members at the new objects. Pointers kept from an earlier call must not
  // be used afterwards.
  void Build(float consumptionRate, bool hearEmpty, float reviveFuelAmount = 0.5f) {
    journal.clear();
    engine::Scene& scene = f.NewScene("Level1");
    engine::SceneObject* platform = scene.CreateObject("Platform");
    platform->Tag(Zephra::Tags::TakeOffPlatform);
    engine::SceneObject* aeroplane = scene.CreateObject("Aeroplane");
    aeroplane->Tag(Zephra::Tags::Player);
    publisher = aeroplane->AddComponent<Zephra::TakeOffPublisher>();
    body = aeroplane->AddComponent<engine::SphereCollider>();
    fuel = aeroplane->AddComponent<FuelController>();
    // The tank's settings go in before Start, so it never runs with other values.
    fuel->consumptionRate = consumptionRate;
    fuel->reviveFuelAmount = reviveFuelAmount;
    offer = scene.CreateObject("Revive")->AddComponent<Zephra::RevivePermissionProvider>();
    offer->bypassAdsProvider = true;
    listener = scene.CreateObject("Listener")->AddComponent<FuelListener>(&journal, hearEmpty);
    spheres.clear();
    for (int i = 0; i < 3; ++i) {
      // Far from the aeroplane, so only the test's own trigger entries collect them.
      engine::SceneObject* s = scene.CreateObject("Pickup" + std::to_string(i));
      s->GetTransform().Position({100.0f * static_cast<float>(i + 1), 0.0f, 0.0f});
      s->AddComponent<engine::SphereCollider>()->isTrigger = true;
      spheres.push_back(s->AddComponent<Zephra::PickupSphere>());
    }
    platformObject = platform;
    f.Start();
    // One frame passes so that the components are running before a test sends its first contact.
    f.Step();
  }
  // The aeroplane leaves the platform: the contact's end as the physics world reports it.
  void TakeOff() {
    // The contact is handed straight to the publisher, so no physics world is needed; the other
    // object must be the tagged platform.
    engine::Collision leave;
    leave.other = platformObject;
    engine::Lifecycle::SendCollisionEnd(*publisher, leave);
    takeOffTime = engine::Time::GameTime();
  }
  // The aeroplane flies into a sphere.
  void Collect(int i) { engine::Lifecycle::SendTriggerEnter(*spheres[static_cast<std::size_t>(i)], *body); }
  // Steps until the listener has heard `count` events or `limit` frames have run.
  void RunUntilHeard(std::size_t count, int limit, double dt) {
    // It also returns quietly when the limit runs out, so callers assert the journal's size before
    // they read its entries.
    for (int i = 0; i < limit && journal.size() < count; ++i) f.Step(1, dt);
  }

  // Declared before the fixture and so destroyed after it, because the listener in the fixture's
  // scene keeps a pointer to it.
  Journal journal;
  testing_support::GameFixture f;
  engine::SceneObject* platformObject = nullptr;
  Zephra::TakeOffPublisher* publisher = nullptr;
  engine::SphereCollider* body = nullptr;
  FuelController* fuel = nullptr;
  Zephra::RevivePermissionProvider* offer = nullptr;
  FuelListener* listener = nullptr;
  std::vector<Zephra::PickupSphere*> spheres;
  float takeOffTime = 0.0f;
};

}  // namespace

TEST_F(FuelTest, LowAndEmptyMomentsFollowTheBurnInScaledTime) {
  struct Case {
    const char* name;
    float rate;
    double dt;
    float lowAfter;  // scaled seconds from take-off
    float emptyAfter;
  };
  // Rate 1 burns 0.01 of a tank per second: 75 seconds down to the 0.25 threshold and 100 to
  // empty. Rate 400 burns 4 per second, so a single frame of a third of a second takes 1.33 and
  // passes both levels. That case must stay last, since the check after the loop reads its
  // journal.
  const Case cases[] = {
      {"defaults, 60 frames a second", 1.0f, 1.0 / 60.0, 75.0f, 100.0f},
      {"defaults, 4 frames a second", 1.0f, 0.25, 75.0f, 100.0f},
      {"double rate", 2.0f, 1.0 / 60.0, 37.5f, 50.0f},
      {"one long frame crosses both", 400.0f, 1.0 / 3.0, 1.0f / 3.0f, 1.0f / 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build(c.rate, true);
    EXPECT_FLOAT_EQ(fuel->fuelAmount(), 1.0f) << "full before the first frame";
    // Thirty frames on the platform must cost nothing.
    f.Step(30, c.dt);
    EXPECT_FLOAT_EQ(fuel->fuelAmount(), 1.0f) << "parked until take-off";
    TakeOff();
    RunUntilHeard(2, 100000, c.dt);
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0].event, "low");
    EXPECT_EQ(journal[1].event, "empty");
    // Within a frame, plus the drift of summing small single-precision steps.
    const float tolerance = static_cast<float>(c.dt) + 0.05f;
    EXPECT_NEAR(journal[0].gameTime - takeOffTime, c.lowAfter, tolerance);
    EXPECT_NEAR(journal[1].gameTime - takeOffTime, c.emptyAfter, tolerance);
    // The last frame may overshoot, so the level ends at or a little below zero.
    EXPECT_LE(fuel->fuelAmount(), 0.0f);
    const float stopped = fuel->fuelAmount();
    f.Step(10, c.dt);
    EXPECT_EQ(fuel->fuelAmount(), stopped) << "the burn stops on the empty moment";
    EXPECT_EQ(journal.size(), 2u);
  }
  EXPECT_EQ(journal[0].frame, journal[1].frame) << "the long frame raises both, low first";
}

TEST_F(FuelTest, NothingBurnsWhilePausedAndWithoutAnEmptyListenerTheTankBurnsOnBelowZero) {
  Build(10.0f, false);  // a ten-second tank
  TakeOff();
  // About a second at 0.1 per second leaves roughly 0.9 in the tank.
  f.Step(60);
  const float beforePause = fuel->fuelAmount();
  engine::Time::TimeScale(0.0f);
  // Five seconds of burning would take half a tank, so an exact match shows that the pause stops
  // it.
  f.RunFor(5.0);
  EXPECT_EQ(fuel->fuelAmount(), beforePause);
  engine::Time::TimeScale(1.0f);

  // Some twelve seconds of burning in all use 1.2 tanks, which leaves about -0.2; the low moment
  // is passed once on the way.
  f.RunFor(11.0);
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0].event, "low");
  const float below = fuel->fuelAmount();
  EXPECT_LT(below, -0.05f);
  f.Step(10);
  EXPECT_LT(fuel->fuelAmount(), below) << "still burning, with nobody told";

  // The tank is already below zero when the listener joins, so the empty moment must be raised in
  // the very next frame, without waiting for a new crossing.
  listener->HearEmpty();
  const std::int64_t nextFrame = engine::Time::FrameCount() + 1;
  f.Step();
  ASSERT_EQ(journal.size(), 2u);
  EXPECT_EQ(journal[1].event, "empty");
  EXPECT_EQ(journal[1].frame, nextFrame);
  const float stopped = fuel->fuelAmount();
  f.Step(10);
  EXPECT_EQ(fuel->fuelAmount(), stopped);
}

TEST_F(FuelTest, SpheresRefuelWithoutBoundAndReopenTheLowLatchAndARevivePutsTheReviveAmountIn) {
  Build(10.0f, true);
  Collect(0);
  // 1.0 + 0.25: the level is not capped at a full tank.
  EXPECT_FLOAT_EQ(fuel->fuelAmount(), 1.25f) << "a sphere on a full tank before take-off";
  TakeOff();
  // From 1.25 to the threshold takes ten seconds, or 600 frames, well inside the limit.
  RunUntilHeard(1, 2000, 1.0 / 60.0);
  ASSERT_EQ(journal.size(), 1u);
  Collect(1);  // back above the threshold: the next dip is announced again
  EXPECT_GE(fuel->fuelAmount(), 0.25f);
  // Waits for two more events, a second low and then the empty one.
  RunUntilHeard(3, 2000, 1.0 / 60.0);
  ASSERT_EQ(journal.size(), 3u);
  EXPECT_EQ(journal[1].event, "low");
  EXPECT_EQ(journal[2].event, "empty");

  const float empty = fuel->fuelAmount();
  // From zero or just below, the sphere lifts the tank no higher than 0.25, so it does not reopen
  // the latch; the revive further down does.
  Collect(2);
  EXPECT_FLOAT_EQ(fuel->fuelAmount(), empty + 0.25f);
  f.Step(30);
  EXPECT_FLOAT_EQ(fuel->fuelAmount(), empty + 0.25f) << "a sphere does not restart the burn";

  offer->RequestRevive();
  f.Step();  // granted at the end of this frame
  // The revive sets the level instead of adding to it, otherwise about 0.75 would be left.
  EXPECT_FLOAT_EQ(fuel->fuelAmount(), 0.5f);
  f.Step(30);
  // The revive restarts the burn by itself, with no second take-off.
  EXPECT_LT(fuel->fuelAmount(), 0.5f) << "burning again";
  RunUntilHeard(5, 2000, 1.0 / 60.0);
  ASSERT_EQ(journal.size(), 5u);
  EXPECT_EQ(journal[3].event, "low") << "a revive above the threshold reopens the latch";
  EXPECT_EQ(journal[4].event, "empty");
}

TEST_F(FuelTest, AReviveToExactlyTheThresholdLeavesTheLowLatchClosed) {
  // The revive amount equals the threshold, 0.25, the edge case for the latch: only a level above
  // it reopens it.
  Build(10.0f, true, FuelController::LOW_FUEL_PERCENT);
  TakeOff();
  RunUntilHeard(2, 2000, 1.0 / 60.0);
  ASSERT_EQ(journal.size(), 2u);
  offer->RequestRevive();
  f.Step();
  EXPECT_FLOAT_EQ(fuel->fuelAmount(), 0.25f);
  // Were the low moment announced again, it would be the third entry and the name check would
  // fail.
  RunUntilHeard(3, 2000, 1.0 / 60.0);
  ASSERT_EQ(journal.size(), 3u);
  EXPECT_EQ(journal[2].event, "empty") << "no low moment for this dip";
}
