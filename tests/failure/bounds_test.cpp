// Level bounds: sensor counting, the reaction at zero or below, the bloom glow and the reset.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/asset_library.h"
#include "engine/core/lifecycle.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/flight/object_resetter.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/bloom.h"
#include "engine/render/camera.h"
#include "engine/render/trail_renderer.h"
#include "gameplay/control/airplane_trails.h"
#include "gameplay/failure/level_bronds_tracker.h"
#include "tests/support/game_fixture.h"

using engine::SceneObject;
using engine::Time;
using engine::Vector3;
using Zephra::LevelBroundsTracker;

namespace {

constexpr double STEP = 0.02;  // one frame = one physics step
constexpr float BLOOM_INTENSITY = 0.75f;
constexpr float BLOOM_THRESHOLD = 0.25f;
const std::string BOUNDS_TAG = "LevelBounds";
const Vector3 INSIDE_A{-2.0f, 0.0f, 0.0f};  // where the aeroplane starts when it flies through
const Vector3 FAR_AWAY{50.0f, 0.0f, 0.0f};  // where it starts when the sensors are told by hand
const Vector3 MOVED_ON{60.0f, 0.0f, 0.0f};  // where a case puts it, so that a reset shows

struct RigOptions {
  Vector3 start = INSIDE_A;
  bool bloom = true;
  bool resetter = true;
  bool resetSound = true;
  bool source = true;
};

// Two overlapping bounds sensors A (x -3..1) and B (x -1..3), a trigger with another tag over both,
// a camera with bloom, and the aeroplane (a sphere of radius 0.5) with its source, trails, resetter
// and tracker.
struct BoundsRig {
  std::vector<std::string> sounds;  // before the fixture: the audio system reports into it
  testing_support::GameFixture f;
  engine::Bloom* bloom = nullptr;
  engine::Collider* sensorA = nullptr;
  engine::Collider* decoy = nullptr;
  engine::Collider* untagged = nullptr;
  SceneObject* plane = nullptr;
  SceneObject* trailsContainer = nullptr;
  LevelBroundsTracker* tracker = nullptr;

  explicit BoundsRig(const RigOptions& o = {}) {
    f.Runtime().Audio().SetPlayListener([this](const engine::PlayRecord& r) { sounds.push_back(r.clip); });
    auto* clip = engine::AssetLibrary<engine::AudioClip>::Add("reset-clip",
                                                              engine::AudioClip::Silent("reset-clip", 0.5));
    f.Runtime().Physics().Gravity(Vector3{0.0f});

    engine::Scene& scene = f.NewScene("Bounds");
    SceneObject* camera = scene.CreateObject("Main Camera");
    camera->Tag("MainCamera");
    camera->AddComponent<engine::Camera>();
    if (o.bloom) {
      bloom = camera->AddComponent<engine::Bloom>();
      bloom->intensity = BLOOM_INTENSITY;
      bloom->threshold = BLOOM_THRESHOLD;
    }
    sensorA = Sensor(scene, "Bounds A", BOUNDS_TAG, Vector3{-1.0f, 0.0f, 0.0f}, 4.0f);
    Sensor(scene, "Bounds B", BOUNDS_TAG, Vector3{1.0f, 0.0f, 0.0f}, 4.0f);
    decoy = Sensor(scene, "Cloud", "Cloud", Vector3{0.0f}, 8.0f);
    untagged = Sensor(scene, "Mist", "Untagged", Vector3{0.0f}, 8.0f);

    plane = scene.CreateObject("Aeroplane");
    plane->Tag("Player");
    plane->GetTransform().Position(o.start);
    plane->AddComponent<engine::SphereCollider>()->Radius(0.5f);
    auto* body = plane->AddComponent<engine::RigidBody>();
    body->neverSleep = true;
    if (o.source) plane->AddComponent<engine::AudioSource>()->playOnCreate = false;
    trailsContainer = scene.CreateObject("Trails", plane);
    scene.CreateObject("Wingtip", trailsContainer)->AddComponent<engine::TrailRenderer>();
    plane->AddComponent<Zephra::AirplaneTrails>()->trailsContainer = trailsContainer;
    if (o.resetter) plane->AddComponent<engine::ObjectResetter>();
    tracker = plane->AddComponent<LevelBroundsTracker>();
    tracker->levelBoundsTag = BOUNDS_TAG;
    if (o.resetSound) tracker->resetSound = clip;
    f.Start();
  }

  static engine::Collider* Sensor(engine::Scene& scene, const char* name, const std::string& tag,
                                  const Vector3& at, float size) {
    SceneObject* o = scene.CreateObject(name);
    o->Tag(tag);
    o->GetTransform().Position(at);
    auto* box = o->AddComponent<engine::BoxCollider>();
    box->Size(Vector3{size});
    box->isTrigger = true;
    return box;
  }

  // Trigger reports as the physics world sends them, for counts no flight produces.
  void Enter(engine::Collider& sensor) { engine::Lifecycle::SendTriggerEnter(*tracker, sensor); }
  void Exit(engine::Collider& sensor) { engine::Lifecycle::SendTriggerExit(*tracker, sensor); }
  Vector3 PlanePosition() const { return plane->GetTransform().Position(); }
  bool At(const Vector3& p) const { return glm::length(PlanePosition() - p) < 1e-3f; }
};

}  // namespace

TEST(LevelBroundsTracker, FlyingThroughTwoSensorsReactsOnlyOnLeavingTheLastThenGlowsResetsAndRestores) {
  BoundsRig rig;
  rig.f.Step(2, STEP);
  rig.plane->GetComponent<engine::RigidBody>()->Velocity(Vector3{6.0f, 0.0f, 0.0f});

  float exitX = 0.0f;
  for (int i = 0; i < 200 && rig.sounds.empty(); ++i) {
    rig.f.Step(1, STEP);
    exitX = rig.PlanePosition().x;
  }
  ASSERT_EQ(rig.sounds, std::vector<std::string>{"reset-clip"});
  EXPECT_GT(exitX, 3.0f) << "leaving A while inside B does nothing";
  EXPECT_FALSE(rig.trailsContainer->ActiveSelf());
  EXPECT_GT(rig.bloom->intensity, BLOOM_INTENSITY) << "the glow's first step runs at once";

  // Glow-up: about 76 frames at this step, then the reset on the next frame at the glow's height.
  int frames = 0;
  float peakIntensity = 0.0f;
  float peakThreshold = 1.0f;
  while (frames < 200 && !rig.At(INSIDE_A)) {
    peakIntensity = rig.bloom->intensity;
    peakThreshold = rig.bloom->threshold;
    rig.f.Step(1, STEP);
    ++frames;
  }
  ASSERT_TRUE(rig.At(INSIDE_A)) << "never reset";
  EXPECT_NEAR(frames, 76, 1);
  // The settle phase has taken its first step in the frame before.
  EXPECT_GT(peakIntensity, 2.2f);
  EXPECT_LT(peakThreshold, 0.03f);

  // Settle: about 38 frames, then the values found at the start, exactly.
  rig.f.Step(20, STEP);
  EXPECT_GT(rig.bloom->intensity, BLOOM_INTENSITY);
  rig.f.Step(20, STEP);
  EXPECT_EQ(rig.bloom->intensity, BLOOM_INTENSITY);
  EXPECT_EQ(rig.bloom->threshold, BLOOM_THRESHOLD);

  // Back inside A at rest: nothing more happens.
  rig.f.Step(100, STEP);
  EXPECT_TRUE(rig.At(INSIDE_A));
  EXPECT_EQ(rig.sounds.size(), 1u);
}

TEST(LevelBroundsTracker, CountGoesBelowZeroAndEveryExitAtZeroOrBelowReacts) {
  struct Op {
    bool enter;
    char sensor;    // 'A' the bounds tag, 'C' another tag, 'U' untagged
    int reactions;  // total after this report
  };
  const Op ops[] = {
      {false, 'A', 1},                                    // 0 -> -1
      {false, 'A', 2},                                    // -1 -> -2
      {true, 'A', 2},  {false, 'A', 3},                   // -1, -2
      {true, 'A', 3},  {true, 'A', 3},  {true, 'A', 3},   // -1, 0, 1
      {false, 'C', 3}, {true, 'C', 3},  {false, 'U', 3},  // other tags change nothing
      {false, 'A', 4},                                    // 1 -> 0
      {true, 'A', 4},  {true, 'A', 4},  {false, 'A', 4},  // 1, 2, 1: still inside one
      {false, 'A', 5},                                    // 0
  };
  BoundsRig rig({.start = FAR_AWAY});
  rig.f.Step(2, STEP);
  for (std::size_t i = 0; i < std::size(ops); ++i) {
    SCOPED_TRACE("report " + std::to_string(i));
    const Op& op = ops[i];
    engine::Collider& sensor =
        op.sensor == 'A' ? *rig.sensorA : (op.sensor == 'C' ? *rig.decoy : *rig.untagged);
    op.enter ? rig.Enter(sensor) : rig.Exit(sensor);
    EXPECT_EQ(static_cast<int>(rig.sounds.size()), op.reactions);
    rig.f.Step(1, STEP);
  }
}

TEST(LevelBroundsTracker, OverlappingGlowsEachRestoreWhatTheyFound) {
  BoundsRig rig({.start = FAR_AWAY});
  rig.f.Step(2, STEP);
  rig.Exit(*rig.sensorA);
  rig.f.Step(20, STEP);
  // The second glow starts on values the first one has already raised and lowered.
  const float foundIntensity = rig.bloom->intensity;
  const float foundThreshold = rig.bloom->threshold;
  ASSERT_GT(foundIntensity, BLOOM_INTENSITY);
  ASSERT_LT(foundThreshold, BLOOM_THRESHOLD);
  rig.Exit(*rig.sensorA);

  // The first snaps to the scene's values at its end; the second, ending later, to what it found.
  rig.f.Step(150, STEP);
  EXPECT_EQ(rig.bloom->intensity, foundIntensity);
  EXPECT_EQ(rig.bloom->threshold, foundThreshold);
  EXPECT_EQ(rig.sounds.size(), 2u);
}

TEST(LevelBroundsTracker, ReactionWithoutBloomResetterSoundOrSource) {
  struct Case {
    const char* name;
    RigOptions options;
    bool sound;
    int resetAfterFrames;  // -1: never
  };
  const Case cases[] = {
      {"Everything", {.start = FAR_AWAY}, true, 77},
      {"NoBloomResetsAtOnce", {.start = FAR_AWAY, .bloom = false}, true, 1},
      {"NoResetterGlowsOnly", {.start = FAR_AWAY, .resetter = false}, true, -1},
      {"NoClipIsSilent", {.start = FAR_AWAY, .resetSound = false}, false, 77},
      {"NoSourceIsSilent", {.start = FAR_AWAY, .source = false}, false, 77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoundsRig rig(c.options);
    rig.f.Step(2, STEP);
    rig.plane->GetTransform().Position(MOVED_ON);
    rig.Exit(*rig.sensorA);
    EXPECT_EQ(rig.sounds.size(), c.sound ? 1u : 0u);
    EXPECT_FALSE(rig.trailsContainer->ActiveSelf());
    int frames = 0;
    while (frames < 300 && !rig.At(FAR_AWAY)) {
      rig.f.Step(1, STEP);
      ++frames;
    }
    if (c.resetAfterFrames < 0) {
      EXPECT_TRUE(rig.At(MOVED_ON));
    } else {
      EXPECT_NEAR(frames, c.resetAfterFrames, c.resetAfterFrames > 1 ? 1 : 0);
    }
    rig.f.Step(100, STEP);
    if (rig.bloom) {
      EXPECT_EQ(rig.bloom->intensity, BLOOM_INTENSITY);
      EXPECT_EQ(rig.bloom->threshold, BLOOM_THRESHOLD);
    }
  }
}

TEST(LevelBroundsTracker, PausedTheGlowHoldsAndTheResetWaits) {
  BoundsRig rig({.start = FAR_AWAY});
  rig.f.Step(2, STEP);
  rig.plane->GetTransform().Position(MOVED_ON);
  rig.Exit(*rig.sensorA);
  Time::TimeScale(0.0f);
  rig.f.Step(1, STEP);
  const float held = rig.bloom->intensity;
  rig.f.Step(200, STEP);
  EXPECT_EQ(rig.bloom->intensity, held);
  EXPECT_TRUE(rig.At(MOVED_ON));
  Time::TimeScale(1.0f);
  rig.f.Step(200, STEP);
  EXPECT_TRUE(rig.At(FAR_AWAY));
  EXPECT_EQ(rig.bloom->intensity, BLOOM_INTENSITY);
}
