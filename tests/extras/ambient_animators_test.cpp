// Ambient animators against the pause's time scale: rotators, props, light, festival sounds, pulsing texts.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/core/asset_library.h"
#include "engine/core/mathf.h"
#include "engine/core/random.h"
#include "engine/core/rotation.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/light.h"
#include "engine/ui/text.h"
#include "extras/flickering_light.h"
#include "extras/object_rotation.h"
#include "extras/rotate.h"
#include "extras/rotate_prop.h"
#include "extras/rotation.h"
#include "tests/support/game_fixture.h"

using engine::Quaternion;
using engine::Time;
using engine::Vector3;
using testing_support::GameFixture;

namespace {

// Sixty-four steps add up to exactly one second at time scale 1, so a frame count can stand for a
// duration: Step(64, DT) is one second, Step(128, DT) two.
constexpr double DT = 1.0 / 64.0;  // exact in binary, so frame times sum without drift

// Degrees between two rotations; 0 when they agree.
float AngleBetween(const Quaternion& a, const Quaternion& b) { return engine::Rotation::Angle(a, b); }

// Steps whole frames, so it ends on the first frame at or past gameTime, up to one dt late;
// callers read Time::GameTime() again for the value reached. The loop needs game time to advance,
// so it has to run before a test sets the time scale to zero.
void RunGameTimeTo(GameFixture& f, float gameTime, double dt = DT) {
  while (Time::GameTime() < gameTime) f.Step(1, dt);
}

}  // namespace

TEST(AmbientRotators, TurnWithScaledTimeAndStandStillAtTimeScaleZero) {
  GameFixture f;
  engine::Scene& scene = f.NewScene("Scenery");
  auto* spinner = scene.CreateObject("Spinner");
  spinner->AddComponent<ObjectRotation>()->Y = 90.0f;
  auto* roller = scene.CreateObject("Roller");
  roller->AddComponent<ObjectRotation>()->Z = -30.0f;
  auto* top = scene.CreateObject("Top");
  top->GetTransform().Rotation(engine::Rotation::Euler(90.0f, 0.0f, 0.0f));  // its own up now points forward
  top->AddComponent<Rotate>()->speed = 45.0f;
  auto* buoy = scene.CreateObject("Buoy");
  // A nonzero angle on every axis shows whether the motion is added to the starting pose or
  // replaces it.
  const Vector3 start{4.0f, 30.0f, -6.0f};
  buoy->GetTransform().EulerAngles(start);
  buoy->AddComponent<Rotation>();  // the defaults: +-10 about x over 80 s, +-16 about z over 160 s, 2.5/s
                                   // about y
  f.Start();

  // The Rotation's pose at game time t, from its triangle waves.
  auto rockedAt = [&start](float t) {
    // Both waves start at their positive end and swing down first. At t = 50 the x offset is (20 -
    // 30) * 0.5 = -5, giving -1 degrees; y is 30 + 125 = 155; the z offset is (40 - 50) * 0.4 =
    // -4, giving -10.
    return engine::Rotation::Euler(start.x + (20.0f - engine::Mathf::PingPong(t, 40.0f)) * 0.5f,
                                   start.y + t * 2.5f,
                                   start.z + (40.0f - engine::Mathf::PingPong(t, 80.0f)) * 0.4f);
  };

  f.Step(64, DT);  // one second of game time
  EXPECT_LT(AngleBetween(spinner->GetTransform().Rotation(), engine::Rotation::Euler(0.0f, 90.0f, 0.0f)),
            0.05f);
  EXPECT_LT(AngleBetween(roller->GetTransform().Rotation(), engine::Rotation::Euler(0.0f, 0.0f, -30.0f)),
            0.05f);
  // Multiplying the 45-degree turn on the right applies it in the object's own frame; on the left
  // it would turn about the world's up.
  EXPECT_LT(
      AngleBetween(top->GetTransform().Rotation(), engine::Rotation::Euler(90.0f, 0.0f, 0.0f) *
                                                       engine::Rotation::AngleAxis(45.0f, engine::VectorUp)),
      0.05f)
      << "about its own up axis, not the world's";
  // Before the first turn of both waves, on the falling slope of x (t = 50) and the rising one of z.
  for (float t : {10.0f, 50.0f}) {
    RunGameTimeTo(f, t);
    SCOPED_TRACE(Time::GameTime());
    // The expected pose is taken at the game time actually reached, so the overshoot of
    // RunGameTimeTo does not matter.
    EXPECT_LT(AngleBetween(buoy->GetTransform().Rotation(), rockedAt(Time::GameTime())), 0.05f);
  }

  Time::TimeScale(0.0f);
  // The poses are captured before any paused frame runs, so movement on the very first one would
  // show as well.
  const Quaternion spun = spinner->GetTransform().Rotation();
  const Quaternion rocked = buoy->GetTransform().Rotation();
  const Quaternion turned = top->GetTransform().Rotation();
  f.Step(128, DT);
  EXPECT_EQ(spinner->GetTransform().Rotation(), spun);
  EXPECT_EQ(top->GetTransform().Rotation(), turned);
  EXPECT_LT(AngleBetween(buoy->GetTransform().Rotation(), rocked), 1e-4f);
}

TEST(RotateProp, StepsAboutTheWorldDownAxisOnEverySecondFrameAtASteadyFrameRate) {
  GameFixture f;
  engine::Scene& scene = f.NewScene("Scenery");
  auto* prop = scene.CreateObject("Prop");
  prop->GetTransform().Rotation(
      engine::Rotation::Euler(0.0f, 0.0f, 20.0f));  // tilted: own and world axes differ
  // The angle of one step, not a rate per second: the six steps expected below add up to 60
  // degrees.
  prop->AddComponent<RotateProp>()->rotateAng = 10.0f;
  f.Start();

  std::vector<bool> stepped;
  int steps = 0;
  for (int frame = 0; frame < 12; ++frame) {
    const Quaternion before = prop->GetTransform().Rotation();
    f.Step(1, DT);
    // Exact comparison works here because a frame that leaves the prop alone keeps its components
    // identical.
    stepped.push_back(!(prop->GetTransform().Rotation() == before));
    if (stepped.back()) ++steps;
  }
  EXPECT_EQ(stepped,
            (std::vector<bool>{false, true, false, true, false, true, false, true, false, true, false, true}))
      << "the start frame sets the time; then every second frame";
  // A turn of -10 degrees about world up is +10 about world down, and multiplying on the left
  // keeps that axis in world space despite the tilt. Using the counted steps keeps this check
  // apart from the cadence check above, which does not end the test when it fails.
  const Quaternion expected =
      engine::Rotation::AngleAxis(-10.0f * static_cast<float>(steps), engine::VectorUp) *
      engine::Rotation::Euler(0.0f, 0.0f, 20.0f);
  EXPECT_LT(AngleBetween(prop->GetTransform().Rotation(), expected), 0.05f);

  Time::TimeScale(0.0f);
  const Quaternion paused = prop->GetTransform().Rotation();
  f.Step(10, DT);
  EXPECT_EQ(prop->GetTransform().Rotation(), paused);
}

TEST(FlickeringLight, SwitchesAfterEachWaitInScaledTimeAndHoldsWhilePaused) {
  GameFixture f;
  engine::Scene& scene = f.NewScene("Scenery");
  auto* lamp = scene.CreateObject("Lamp");
  auto* light = lamp->AddComponent<engine::Light>();
  auto* flicker = lamp->AddComponent<FlickeringLight>();
  // Equal limits leave a random wait no spread, so the switch times can be predicted.
  flicker->minWaitTime = 0.25f;
  flicker->maxWaitTime = 0.25f;
  f.Start();

  std::vector<float> switches;
  bool was = light->Enabled();
  // Four waits of 0.25 s end at 1.0 s; stopping at 1.1 leaves room for switches that land a frame
  // late, while a fifth is not due before 1.25.
  while (Time::GameTime() < 1.1f) {
    f.Step(1, DT);
    if (light->Enabled() != was) switches.push_back(Time::GameTime());
    was = light->Enabled();
  }
  ASSERT_EQ(switches.size(), 4u);
  // The tolerance accepts a switch from 0.25 s to about 0.281 s, which is on time to two frames
  // late.
  EXPECT_NEAR(switches[0], 0.25f + DT, DT + 1e-4) << "the first switch comes after the first wait";
  // Three waits lie between the first and the fourth switch, each allowed one frame of lateness.
  EXPECT_NEAR(switches[3] - switches[0], 0.75f, 3 * DT);

  Time::TimeScale(0.0f);
  f.Step(200, DT);
  EXPECT_EQ(light->Enabled(), was);
}

TEST(MatsuriSoundController, RingsOnlyTheFirstFourClipsAtIntervalsOfThreeToTenSeconds) {
  GameFixture f;
  // A fixed seed repeats the same draws on every run, which the counts checked at the end rely on.
  engine::Random::Seed(20240611);
  // The digit that ends each name is read back later as the index into perClip, so it has to stay
  // a single last character.
  for (int i = 0; i < 6; ++i) {
    const std::string name = "matsuri-test-" + std::to_string(i);
    engine::AssetLibrary<engine::AudioClip>::Add(name, engine::AudioClip::Silent(name, 0.5));
  }
  struct Ring {
    std::string clip;
    float gameTime;
  };
  std::vector<Ring> rings;
  // The listener stays set through the paused part too, so a ring there would still be counted.
  f.Runtime().Audio().SetPlayListener([&rings](const engine::PlayRecord& r) {
    EXPECT_TRUE(r.oneShot);
    rings.push_back({r.clip, Time::GameTime()});
  });
  // With playOnCreate off, the source adds no play of its own to the rings.
  f.LoadText(R"({"name": "Festival", "objects": [
    {"name": "Stalls", "components": [
      {"type": "AudioSource", "playOnCreate": false},
      {"type": "MatsuriSoundController", "MatsuriSounds": ["clip:matsuri-test-0", "clip:matsuri-test-1",
        "clip:matsuri-test-2", "clip:matsuri-test-3", "clip:matsuri-test-4", "clip:matsuri-test-5"]}]}]})");
  f.Start();

  f.Step(1, DT);
  EXPECT_TRUE(rings.empty()) << "the start time is this frame's";
  f.Step(1, DT);
  ASSERT_EQ(rings.size(), 1u) << "the first frame past the start time rings";

  constexpr double SLOW_DT = 1.0 / 16.0;  // minutes of festival in few frames
  // About 4,800 frames at this step, against 19,200 at DT.
  RunGameTimeTo(f, 300.0f, SLOW_DT);
  std::vector<int> perClip(6, 0);
  for (std::size_t i = 0; i < rings.size(); ++i) {
    ++perClip[static_cast<std::size_t>(rings[i].clip.back() - '0')];
    if (i > 0) {
      const float gap = rings[i].gameTime - rings[i - 1].gameTime;
      EXPECT_GE(gap, 3.0f);
      // A ring can only land on a frame, so a gap may run past the wait behind it; two slow frames
      // allow 0.125 s for that.
      EXPECT_LE(gap, 10.0f + 2 * SLOW_DT);
    }
  }
  // Gaps spread evenly over 3 to 10 s would average 6.5 s, or around 46 rings in 300 s, so 30
  // leaves a wide margin.
  EXPECT_GT(rings.size(), 30u);
  EXPECT_EQ(perClip[4] + perClip[5], 0) << "clips past the fourth are never chosen";
  for (int i = 0; i < 4; ++i) EXPECT_GT(perClip[static_cast<std::size_t>(i)], 0) << "clip " << i;

  Time::TimeScale(0.0f);
  const std::size_t before = rings.size();
  f.RunFor(30.0, DT);
  EXPECT_EQ(rings.size(), before);
  // The rings vector is declared after the fixture and is destroyed first, so the callback that
  // refers to it is dropped here.
  f.Runtime().Audio().SetPlayListener({});
  for (int i = 0; i < 6; ++i)
    engine::AssetLibrary<engine::AudioClip>::Remove("matsuri-test-" + std::to_string(i));
}

TEST(AlphaFlashingText, PulsesOnlyTheAlphaOfEachTextWithinItsRange) {
  GameFixture f;
  // Warm gives no range and so shows the defaults. Both texts start with an alpha outside their
  // range (1.0 and 0.3), so a value left over from the scene cannot pass for the pulse.
  f.LoadText(R"({"name": "Credits", "objects": [
    {"name": "Warm", "components": [{"type": "Text", "color": [1.0, 0.5, 0.25, 1.0]}]},
    {"name": "Cool", "components": [{"type": "Text", "color": [0.2, 0.4, 0.6, 0.3]}]},
    {"name": "Pulse", "components": [{"type": "AlphaFlashingText", "textList": [
      {"text": "/Warm#Text"},
      {"text": "/Cool#Text", "minAlpha": 0.5, "maxAlpha": 1.5, "timerAlpha": 2.0}]}]}]})");
  f.Start();
  auto* warm = f.Active().FindByPath("/Warm")->GetComponent<engine::Text>();
  auto* cool = f.Active().FindByPath("/Cool")->GetComponent<engine::Text>();

  bool clamped = false;
  // 6.25 s in all: almost four full pulses of Warm at 1.6 s each, and one and a half of Cool at 4
  // s.
  for (int frame = 0; frame < 400; ++frame) {
    f.Step(1, DT);
    const float t = Time::GameTime();
    SCOPED_TRACE(t);
    EXPECT_EQ(warm->color.r, 1.0f);
    EXPECT_EQ(warm->color.g, 0.5f);
    EXPECT_EQ(warm->color.b, 0.25f);
    // At t = 1.0 the wave has turned at 0.8 and come back to 0.6, so the alpha is 0.7.
    EXPECT_NEAR(warm->color.a, 0.1f + engine::Mathf::PingPong(t, 0.8f), 1e-5f);
    EXPECT_EQ(cool->color.r, 0.2f);
    EXPECT_EQ(cool->color.g, 0.4f);
    EXPECT_EQ(cool->color.b, 0.6f);
    // The wave runs at half speed and is cut off at 1 only when compared: t = 1.5 gives 0.5 + 0.75
    // = 1.25, shown as 1.0.
    const float coolAlpha = 0.5f + engine::Mathf::PingPong(t / 2.0f, 1.0f);
    EXPECT_NEAR(cool->color.a, std::min(coolAlpha, 1.0f), 1e-5f);
    clamped = clamped || coolAlpha > 1.0f;
  }
  EXPECT_TRUE(clamped) << "the run reached the part of the range above 1";

  Time::TimeScale(0.0f);
  const float held = warm->color.a;
  f.Step(30, DT);
  EXPECT_EQ(warm->color.a, held);
}
