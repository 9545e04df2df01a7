// PickupSphere: growth and ring spin, collection through a real trigger, the flash, the shrink and the end.
#include "gameplay/fuel/pickup_sphere.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/asset_library.h"
#include "engine/core/event_channel.h"
#include "engine/core/log.h"
#include "engine/core/rotation.h"
#include "engine/core/time.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/bloom.h"
#include "engine/render/camera.h"
#include "gameplay/scenery/boid_master.h"
#include "tests/support/game_fixture.h"

namespace {

using engine::SceneObject;
using Zephra::PickupSphere;

// 64 steps make exactly one second, so the frame counts below turn into times without rounding: 32
// frames are 0.5 s, 96 frames are 1.5 s.
constexpr double DT = 1.0 / 64.0;  // sums exactly in binary
constexpr float BLOOM_START = 0.3f;
constexpr float PLANE_SPEED = 20.0f;

// The channel calls the method on the address it was given, so a counter has to stay where it is
// while attached.
struct CollectCounter {
  int count = 0;
  void OnCollect() { ++count; }
};

// The channel lives for the whole process: detach before the counter goes.
class CollectSubscription {
 public:
  // Declare the counter before its subscription, as the tests do: locals go in reverse order, so
  // the detach still finds a live counter.
  explicit CollectSubscription(CollectCounter& counter) : _counter(counter) {
    PickupSphere::OnCollectEvent.Attach<&CollectCounter::OnCollect>(&_counter);
  }
  ~CollectSubscription() { PickupSphere::OnCollectEvent.Detach<&CollectCounter::OnCollect>(&_counter); }
  // A copy's destructor would detach the counter while the first subscription still relied on it.
  CollectSubscription(const CollectSubscription&) = delete;
  CollectSubscription& operator=(const CollectSubscription&) = delete;

 private:
  CollectCounter& _counter;
};

// Channel raises as the trace would see them.
class RaiseJournal {
 public:
  // The listener holds this object's address, which is why the destructor swaps in an empty one
  // and why copying is off. A raise after the journal's end would otherwise write into a dead
  // vector.
  RaiseJournal() {
    engine::ChannelMonitor::SetRaiseListener([this](const char* name) { _names.emplace_back(name); });
  }
  ~RaiseJournal() { engine::ChannelMonitor::SetRaiseListener({}); }
  RaiseJournal(const RaiseJournal&) = delete;
  RaiseJournal& operator=(const RaiseJournal&) = delete;
  // Compares whole names, and gives 0 for one that was not raised, which is how the tests prove
  // silence.
  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& x : _names) n += x == name ? 1 : 0;
    return n;
  }

 private:
  std::vector<std::string> _names;
};

// The defaults give a pickup that can be collected with every effect present; a test changes just
// the fields its case is about.
struct SceneOptions {
  std::string planeTag = "Player";
  bool bloom = true;
  bool sound = true;
  float startScale = 1.0f;
};

// A camera with bloom; a flock master holding the pickup (trigger of radius 1 at the origin, a sound,
// the body and two rings as children); an aeroplane body 4 units in front of it, at rest.
struct PickupScene {
  // Stays null when the options leave bloom out, so only tests that keep it may read the
  // intensity.
  engine::Bloom* bloom = nullptr;
  Zephra::BoidMaster* flock = nullptr;
  SceneObject* pickupObject = nullptr;
  PickupSphere* pickup = nullptr;
  // Held as Ref because the sphere destroys its parts during the tests: Get() then yields null,
  // where a raw pointer would dangle.
  engine::Ref<SceneObject> body;
  engine::Ref<SceneObject> ring1;
  engine::Ref<SceneObject> ring2;
  engine::RigidBody* plane = nullptr;

  float Scale() const { return pickupObject->GetTransform().LocalScale().x; }
  // False as soon as one part is gone, so it proves that all live but not that all are destroyed;
  // the tests check each Ref for that.
  bool PartsAlive() const { return body.Get() && ring1.Get() && ring2.Get(); }
};

PickupScene BuildPickupScene(engine::Scene& scene, const SceneOptions& o, engine::AudioClip* clip) {
  PickupScene s;
  SceneObject* camera = scene.CreateObject("Main Camera");
  camera->Tag("MainCamera");
  camera->AddComponent<engine::Camera>();
  if (o.bloom) {
    s.bloom = camera->AddComponent<engine::Bloom>();
    // Set before the scene starts, so 0.3 is the value the pickup finds and the one its flash has
    // to come back to.
    s.bloom->intensity = BLOOM_START;
  }

  SceneObject* flock = scene.CreateObject("Flock");
  s.flock = flock->AddComponent<Zephra::BoidMaster>();
  // The master is wanted only for its neighborDistance, which the tag test reads; spawned boids
  // would add nothing.
  s.flock->spawnCount = 0;

  // Being a child of the flock matters: collecting the pickup widens the flock above it.
  s.pickupObject = scene.CreateObject("Pickup", flock);
  s.pickupObject->GetTransform().LocalScale(engine::Vector3{o.startScale});
  auto* trigger = s.pickupObject->AddComponent<engine::SphereCollider>();
  trigger->isTrigger = true;
  trigger->Radius(1.0f);
  if (o.sound) {
    auto* source = s.pickupObject->AddComponent<engine::AudioSource>();
    source->clip = clip;
    // A clip played on creation would land in the sounds list before any collection and upset the
    // checks for no sound or exactly one.
    source->playOnCreate = false;
  }
  s.pickup = s.pickupObject->AddComponent<PickupSphere>();
  s.body = scene.CreateObject("Sphere", s.pickupObject);
  s.ring1 = scene.CreateObject("Ring1", s.pickupObject);
  s.ring2 = scene.CreateObject("Ring2", s.pickupObject);
  s.pickup->sphere = s.body;
  s.pickup->ring1 = s.ring1;
  s.pickup->ring2 = s.ring2;

  SceneObject* plane = scene.CreateObject("Airplane");
  plane->Tag(o.planeTag);
  // Contact needs the centres within 1 + 0.5 = 1.5 units, so at z = -4 the aeroplane starts clear.
  // At 20 units a second it covers 0.3125 a frame and reaches z = -1.5 after 8 frames.
  plane->GetTransform().Position(engine::Vector3{0.0f, 0.0f, -4.0f});
  s.plane = plane->AddComponent<engine::RigidBody>();
  // Gravity would bend the straight run through the origin and carry the aeroplane off during the
  // longer waits.
  s.plane->useGravity = false;
  plane->AddComponent<engine::SphereCollider>()->Radius(0.5f);
  return s;
}

// The growth flag and the time scale are process-wide, so they are put back here rather than at
// the end of a test, where a failed ASSERT would skip the reset.
class PickupSphereTest : public ::testing::Test {
 protected:
  PickupSphereTest() {
    // Also cleared up front, whatever ran before: with growth on, the exact scales expected after
    // a collection would not hold.
    PickupSphere::growingEnabled = false;
    f.Runtime().Audio().SetPlayListener([this](const engine::PlayRecord& r) { sounds.push_back(r.clip); });
    // The name matters, as it is what the play record reports and what the tag test compares.
    clip = engine::AssetLibrary<engine::AudioClip>::Add("test-pickup",
                                                        engine::AudioClip::Silent("test-pickup", 0.5));
  }
  ~PickupSphereTest() override {
    PickupSphere::growingEnabled = false;  // process-wide, like the game's own flag
    engine::Time::TimeScale(1.0f);
  }

  // The scene is fully wired before it starts. Fields a test changes on the returned parts
  // afterwards, such as maxScale, act from the next step on.
  PickupScene Start(const SceneOptions& o = {}) {
    PickupScene s = BuildPickupScene(f.NewScene(), o, clip);
    f.Start();
    return s;
  }
  // Steps until done() holds; false after maxFrames.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 256) {
    // The condition is tried before each step, so one that already holds costs no frame. The
    // default limit of 256 frames is 4 s of game time.
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      f.Step(1, DT);
    }
    // The last step may be the one that fulfils the condition, so it is asked once more.
    return done();
  }
  float PlaneZ(const PickupScene& s) const { return s.plane->GetTransform().Position().z; }

  std::vector<std::string> sounds;  // before the fixture: the audio system reports into it
  testing_support::GameFixture f;
  engine::AudioClip* clip = nullptr;
};

// Growth runs at 0.1 a second, so a scale of 1 becomes 1.1 in the measured second.
struct GrowthCase {
  const char* name;
  bool growing;
  float startScale;
  float maxScale;
  float expectedScale;  // after one scaled second of growth
};

// The base already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test.
class PickupSphereGrowthTest : public PickupSphereTest, public ::testing::WithParamInterface<GrowthCase> {};

TEST_P(PickupSphereGrowthTest, GrowsOnceAllowedUntilMaxScaleAndSpinsItsRings) {
  const GrowthCase& c = GetParam();
  SceneOptions o;
  o.startScale = c.startScale;
  PickupScene s = Start(o);
  s.pickup->maxScale = c.maxScale;
  // Far out of reach even at scale 40, where a trigger of radius 1 extends 40 units, so no
  // collection can disturb the growth.
  s.plane->GetTransform().Position(engine::Vector3{0.0f, 0.0f, -100.0f});

  f.Step(32, DT);
  EXPECT_EQ(s.Scale(), c.startScale) << "no growth before the level allows it";
  // Switched on with the scene already running, which shows that the flag is read during play and
  // not just at the start.
  PickupSphere::growingEnabled = c.growing;
  f.Step(64, DT);
  EXPECT_NEAR(s.Scale(), c.expectedScale, 1e-4f);
  EXPECT_EQ(s.pickupObject->GetTransform().LocalScale().y, s.Scale()) << "every axis alike";

  // The rings turn whether or not growth is allowed, so both stretches count: 32 + 64 = 96 frames,
  // or 1.5 s at 150 degrees a second, which is 225 degrees.
  const float spun = 150.0f * 96.0f * static_cast<float>(DT);
  // The angle between the two rotations is measured with a small margin, because 96 little turns
  // gather rounding that one big turn does not.
  EXPECT_LT(engine::Rotation::Angle(s.ring1->GetTransform().LocalRotation(),
                                    engine::Rotation::AngleAxis(spun, engine::VectorRight)),
            0.05f);
  EXPECT_LT(engine::Rotation::Angle(s.ring2->GetTransform().LocalRotation(),
                                    engine::Rotation::AngleAxis(spun, engine::VectorUp)),
            0.05f);
}

// The limit is tested before a step is added and the result is not clamped. From 39.999 one step
// of 0.1 / 64 = 0.0015625 gives 40.0005625, and then growth stops. The tolerance of 0.0001 is fine
// enough to tell this from a clamped 40.
INSTANTIATE_TEST_SUITE_P(Cases, PickupSphereGrowthTest,
                         ::testing::Values(GrowthCase{"NotAllowed", false, 1.0f, 40.0f, 1.0f},
                                           GrowthCase{"Linear", true, 1.0f, 40.0f, 1.1f},
                                           GrowthCase{"AtMaxNever", true, 40.0f, 40.0f, 40.0f},
                                           GrowthCase{"OneStepPastMax", true, 39.999f, 40.0f,
                                                      39.999f + 0.1f * static_cast<float>(DT)}),
                         [](const auto& p) { return std::string(p.param.name); });

struct TagCase {
  const char* tag;
  bool collects;
};

class PickupSphereTagTest : public PickupSphereTest, public ::testing::WithParamInterface<TagCase> {};

TEST_P(PickupSphereTagTest, OnlyTheAeroplaneTaggedPlayerCollectsIt) {
  const TagCase& c = GetParam();
  RaiseJournal raises;
  CollectCounter counter;
  CollectSubscription subscription(counter);
  SceneOptions o;
  o.planeTag = c.tag;
  PickupScene s = Start(o);
  s.plane->Velocity(engine::Vector3{0.0f, 0.0f, PLANE_SPEED});

  // True both when the sphere is collected and when the aeroplane has passed z = 4, so the
  // assertion only catches a flight that got stuck. Which of the two happened is settled by the
  // counter below.
  const bool collected = StepUntil([&] { return counter.count > 0 || PlaneZ(s) > 4.0f; });
  ASSERT_TRUE(collected);
  if (!c.collects) {
    // One more second, so that a late collection would still show.
    f.Step(64, DT);
    EXPECT_EQ(counter.count, 0);
    EXPECT_EQ(raises.Count("OnCollectEvent"), 0);
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(s.Scale(), 1.0f);
    EXPECT_EQ(s.bloom->intensity, BLOOM_START);
    EXPECT_EQ(s.flock->neighborDistance, 10.0f);
    EXPECT_TRUE(s.PartsAlive());
    return;
  }
  // The frame of the entry: announced once, sound played, the flash set to 0.5 and eased once
  // towards the recorded value, the first shrink step done, the flock above it widened.
  EXPECT_EQ(counter.count, 1);
  EXPECT_EQ(raises.Count("OnCollectEvent"), 1);
  EXPECT_EQ(sounds, (std::vector<std::string>{"test-pickup"}));
  // The share eased in one frame: 5 / 64 = 0.078125. The flash goes from 0.5 to 0.5 - 0.2 *
  // 0.078125 = 0.484375, and the scale from 1 to 0.921875.
  const float t = 5.0f * static_cast<float>(DT);
  EXPECT_FLOAT_EQ(s.bloom->intensity, 0.5f + (BLOOM_START - 0.5f) * t);
  EXPECT_FLOAT_EQ(s.Scale(), 1.0f - t);
  EXPECT_EQ(s.flock->neighborDistance, 250.0f);
}

// The lower-case tag shows that the comparison minds case. Tags double as test names, so they must
// be unique and free of spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Tags, PickupSphereTagTest,
                         ::testing::Values(TagCase{"Player", true}, TagCase{"player", false},
                                           TagCase{"Untagged", false}),
                         [](const auto& p) { return std::string(p.param.tag); });

TEST_F(PickupSphereTest, ASecondEntryDoesNothingAndThePartsGoAfterOneScaledSecond) {
  RaiseJournal raises;
  CollectCounter counter;
  CollectSubscription subscription(counter);
  PickupScene s = Start();
  s.plane->Velocity(engine::Vector3{0.0f, 0.0f, PLANE_SPEED});
  ASSERT_TRUE(StepUntil([&] { return counter.count > 0; }));
  // Both later deadlines count from here in scaled time, so the pause in the middle does not use
  // up the sphere's last second.
  const double collectedAt = engine::Time::TimeExact();

  // Out the far side, then back through the (shrinking) trigger.
  ASSERT_TRUE(StepUntil([&] { return PlaneZ(s) > 3.0f; }));
  // The way out and back takes about 35 frames, roughly 0.55 s, so the second entry falls within
  // the second in which the sphere is still shrinking.
  s.plane->Velocity(engine::Vector3{0.0f, 0.0f, -PLANE_SPEED});
  ASSERT_TRUE(StepUntil([&] { return PlaneZ(s) < -3.0f; }));
  s.plane->Velocity(engine::Vector3{0.0f});
  EXPECT_EQ(counter.count, 1);
  EXPECT_EQ(raises.Count("OnCollectEvent"), 1);
  EXPECT_EQ(sounds.size(), 1u);
  // Without this guard a slower pass could arrive after the end and the single count would prove
  // nothing about a second entry.
  ASSERT_LT(engine::Time::TimeExact() - collectedAt, 0.9) << "the second pass came before the end";

  // A pause holds it shrinking: no spin, no shrink, no easing, no end.
  engine::Time::TimeScale(0.0f);
  // The held values are read after a step at scale 0, so the comparison below spans paused frames
  // only.
  f.Step(1, DT);
  ASSERT_TRUE(s.PartsAlive()) << "destroyed before one scaled second";
  const float heldScale = s.Scale();
  const float heldBloom = s.bloom->intensity;
  const engine::Quaternion heldRing = s.ring1->GetTransform().LocalRotation();
  // Three seconds of frames at scale 0: an end timed in unscaled seconds would have come by now.
  f.Step(192, DT);
  EXPECT_EQ(s.Scale(), heldScale);
  EXPECT_EQ(s.bloom->intensity, heldBloom);
  EXPECT_EQ(s.ring1->GetTransform().LocalRotation(), heldRing);
  EXPECT_TRUE(s.PartsAlive());
  engine::Time::TimeScale(1.0f);

  ASSERT_TRUE(StepUntil([&] { return engine::Time::TimeExact() - collectedAt >= 0.9; }));
  EXPECT_TRUE(s.PartsAlive());
  EXPECT_LT(s.Scale(), heldScale);
  EXPECT_NE(s.bloom->intensity, BLOOM_START);
  // The wait above stops at the first frame past 0.9 s; 16 more frames add 0.25 s and carry it
  // beyond the full second.
  f.Step(16, DT);
  EXPECT_FALSE(s.body.Get());
  EXPECT_FALSE(s.ring1.Get());
  EXPECT_FALSE(s.ring2.Get());
  // Compared exactly. Easing alone would still be about 0.001 away after 64 frames, so the
  // recorded value has to be written back at the end.
  EXPECT_EQ(s.bloom->intensity, BLOOM_START) << "the flash ends on the value it found";
  ASSERT_EQ(s.pickupObject->GetComponent<PickupSphere>(), s.pickup) << "the sphere's own object stays";
  const float finalScale = s.Scale();
  // Losing a fixed 5 / 64 a frame would use up a scale of 1 in 13 frames; a scale still above zero
  // here means each step takes a share of what is left.
  EXPECT_GT(finalScale, 0.0f);
  PickupSphere::growingEnabled = true;
  f.Step(16, DT);
  EXPECT_EQ(s.Scale(), finalScale) << "no more per-frame work, not even growth";
}

TEST_F(PickupSphereTest, WithNoListenerBloomOrSoundTheSphereIsSpentAllTheSame) {
  // A subscription left over from another test would let the channel raise and spoil the zero
  // count below.
  ASSERT_FALSE(PickupSphere::OnCollectEvent.HasSubscribers());
  RaiseJournal raises;
  engine::LogCapture log;
  SceneOptions o;
  o.bloom = false;
  o.sound = false;
  PickupScene s = Start(o);
  s.plane->Velocity(engine::Vector3{0.0f, 0.0f, PLANE_SPEED});
  // With no counter attached, the shrinking is the sign of collection; growth is off, so nothing
  // else moves the scale.
  ASSERT_TRUE(StepUntil([&] { return s.Scale() < 1.0f; }));
  f.RunFor(1.25, DT);
  EXPECT_FALSE(s.body.Get());
  EXPECT_FALSE(s.ring1.Get());
  EXPECT_FALSE(s.ring2.Get());
  EXPECT_EQ(raises.Count("OnCollectEvent"), 0);
  EXPECT_TRUE(sounds.empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0);
}

// The rings turn each frame exactly as Rotate(axis, spin) turns them, however the spin changes between
// frames: its speed, the time scale, a pause, a negative zero.
TEST_F(PickupSphereTest, TheRingsSpinAsRotateAboutTheirAxesWouldTurnThem) {
  PickupScene s = Start();
  s.plane->GetTransform().Position(engine::Vector3{0.0f, 0.0f, -100.0f});
  engine::Transform& twin1 = f.Active().CreateObject("Twin1")->GetTransform();
  engine::Transform& twin2 = f.Active().CreateObject("Twin2")->GetTransform();
  // The twins start from the rings' present rotation, as a comparison bit by bit leaves no room
  // for a different start.
  twin1.LocalRotation(s.ring1->GetTransform().LocalRotation());
  twin2.LocalRotation(s.ring2->GetTransform().LocalRotation());
  // Bits are compared because == on floats takes 0 and -0 for equal. The copy relies on a
  // quaternion being exactly four floats, 16 bytes.
  const auto bits = [](const engine::Quaternion& q) {
    std::array<std::uint32_t, 4> b{};
    std::memcpy(b.data(), &q, sizeof q);
    return b;
  };
  struct Phase {
    int frames;
    float speed;
    float timeScale;
  };
  // At 150 degrees a second a frame turns 2.34375 degrees; at 90.5 and half time scale, 90.5 / 128
  // = 0.70703125. The pause and both zeros follow each other, and the last phase shows that the
  // spin picks up again afterwards.
  const Phase phases[] = {{8, 150.0f, 1.0f}, {4, 90.5f, 1.0f}, {4, 90.5f, 0.5f}, {3, 90.5f, 0.0f},
                          {3, -0.0f, 1.0f},  {2, 0.0f, 1.0f},  {4, 150.0f, 1.0f}};
  int frame = 0;
  for (const Phase& phase : phases) {
    s.pickup->ringRotationSpeed = phase.speed;
    engine::Time::TimeScale(phase.timeScale);
    for (int i = 0; i < phase.frames; ++i, ++frame) {
      f.Step(1, DT);
      // Read after the step, so it is the delta the pickup has just used, multiplied in float as
      // one product to give the same bits.
      const float spin = phase.speed * engine::Time::DeltaTime();
      twin1.Rotate(engine::VectorRight, spin);
      twin2.Rotate(engine::VectorUp, spin);
      ASSERT_EQ(bits(s.ring1->GetTransform().LocalRotation()), bits(twin1.LocalRotation()))
          << "frame " << frame;
      ASSERT_EQ(bits(s.ring2->GetTransform().LocalRotation()), bits(twin2.LocalRotation()))
          << "frame " << frame;
    }
  }
}

}  // namespace
