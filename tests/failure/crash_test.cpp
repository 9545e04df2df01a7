// Crash handling: impulse grading, sounds, film noise, trails and the delayed reset.
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/asset_library.h"
#include "engine/core/lifecycle.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/flight/object_resetter.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/film_noise.h"
#include "engine/render/trail_renderer.h"
#include "gameplay/control/airplane_trails.h"
#include "gameplay/events/tags.h"
#include "gameplay/failure/crash_controller.h"
#include "tests/support/game_fixture.h"

using engine::SceneObject;
using engine::Time;
using engine::Vector3;
using Zephra::CrashController;

namespace {

// Checks how a CrashController answers contacts of different strength, building a fresh scene for
// each case. CrashRig sets up the aeroplane, the obstacle and the camera; a contact then reaches
// the controller either by real flight into the obstacle or through Collide, which hands it a
// chosen impulse. Results are read from the clip names the audio listener collects, the noise's
// enabled flag, the trails container's active flag and the aeroplane's position. Sounds, noise and
// trails are checked straight after the contact, while the return to the start (0.2 s) and the end
// of the flash (1 s) need simulated time to pass.
constexpr double STEP = 0.02;      // one frame = one physics step
// RunFor covers whole frames, so a wait can overshoot: 0.38 s is 24.32 of these frames and runs as
// 25, or 0.390625 s.
constexpr double DT = 1.0 / 64.0;  // sums exactly in binary, for the scaled-time checks
const std::vector<std::string> NONE{};
const std::vector<std::string> HIT_SOUND{"crash-clip"};  // a hit plays the clip of the field `crash`
const std::vector<std::string> CRASH_SOUND{"hit-clip"};  // a crash plays the clip of the field `hit`
const std::vector<std::string> BOTH{"crash-clip", "hit-clip"};

// The impulse of the aeroplane's first contact, for messages.
class FirstImpact : public engine::Component {
 public:
  const char* TypeName() const override { return "FirstImpact"; }
  // Negative means no contact yet. A length is zero or more, so the first contact replaces it and
  // later ones leave it alone.
  float impulse = -1.0f;

 protected:
  void OnCollisionBegin(const engine::Collision& c) override {
    if (impulse < 0.0f) impulse = glm::length(c.impulse);
  }
};

struct RigOptions {
  bool resetter = true;
  bool trails = true;
  bool filmNoise = true;
  bool sourceEnabled = true;
  bool earlierInactiveNoise = false;  // a second film noise, first in scene order, on an inactive object
};

// A 1 kg aeroplane (box 1 × 0.5 × 2) at the origin, nose along +z, with its audio source, trails,
// resetter and crash controller; an obstacle box whose face is 1.5 m ahead of the nose; a camera
// with a film noise, off as a scene keeps it.
struct CrashRig {
  std::vector<std::string> sounds;  // before the fixture: the audio system reports into it
  testing_support::GameFixture f;
  SceneObject* plane = nullptr;
  SceneObject* obstacle = nullptr;
  SceneObject* trailsContainer = nullptr;
  engine::FilmNoise* noise = nullptr;
  engine::FilmNoise* earlyNoise = nullptr;
  CrashController* crash = nullptr;
  FirstImpact* impact = nullptr;

  // The play listener captures this, so a rig has to stay at the address where it was built. The
  // scene is complete before f.Start(), and one step has run by the time a test gets the rig.
  explicit CrashRig(const RigOptions& o = {}, const std::string& obstacleTag = "Untagged") {
    f.Runtime().Audio().SetPlayListener([this](const engine::PlayRecord& r) { sounds.push_back(r.clip); });
    auto* crashClip = engine::AssetLibrary<engine::AudioClip>::Add(
        "crash-clip", engine::AudioClip::Silent("crash-clip", 0.5));
    auto* hitClip =
        engine::AssetLibrary<engine::AudioClip>::Add("hit-clip", engine::AudioClip::Silent("hit-clip", 0.5));
    f.Runtime().Physics().Gravity(Vector3{0.0f});

    engine::Scene& scene = f.NewScene("Crash");
    SceneObject* early = nullptr;
    // Created ahead of the camera so that its noise comes first in scene order, which is what a
    // search by type could trip over.
    if (o.earlierInactiveNoise) {
      early = scene.CreateObject("Early Noise");
      earlyNoise = early->AddComponent<engine::FilmNoise>();
      earlyNoise->Enabled(false);
    }
    SceneObject* camera = scene.CreateObject("Main Camera");
    camera->Tag("MainCamera");
    camera->AddComponent<engine::Camera>();
    if (o.filmNoise) {
      noise = camera->AddComponent<engine::FilmNoise>();
      noise->Enabled(false);
    }

    obstacle = scene.CreateObject("Obstacle");
    obstacle->Tag(obstacleTag);
    // The box is 1 m deep, so its near face is at z = 3 - 0.5 = 2.5. The aeroplane's nose is at z
    // = 1, which leaves the 1.5 m gap and puts the contact at about z = 1.5.
    obstacle->GetTransform().Position(Vector3{0.0f, 0.0f, 3.0f});
    obstacle->AddComponent<engine::BoxCollider>()->Size(Vector3{10.0f, 10.0f, 1.0f});

    plane = scene.CreateObject("Aeroplane");
    plane->Tag(Zephra::Tags::Player);
    auto* body = plane->AddComponent<engine::RigidBody>();
    body->neverSleep = true;
    plane->AddComponent<engine::BoxCollider>()->Size(Vector3{1.0f, 0.5f, 2.0f});
    auto* source = plane->AddComponent<engine::AudioSource>();
    source->playOnCreate = false;
    source->Enabled(o.sourceEnabled);
    // Built even when the trails option is off, so a test can still check that the container stays
    // active with no AirplaneTrails to hide it.
    trailsContainer = scene.CreateObject("Trails", plane);
    scene.CreateObject("Wingtip", trailsContainer)->AddComponent<engine::TrailRenderer>();
    if (o.trails) plane->AddComponent<Zephra::AirplaneTrails>()->trailsContainer = trailsContainer;
    if (o.resetter) plane->AddComponent<engine::ObjectResetter>();
    crash = plane->AddComponent<CrashController>();
    crash->crash = crashClip;
    crash->hit = hitClip;
    impact = plane->AddComponent<FirstImpact>();

    f.Start();
    // Deactivated after the start but before the first step, so a test begins with this object
    // already inactive.
    if (early) early->SetActive(false);
    f.Step(1, STEP);
  }

  // A contact with the obstacle, carrying the given impulse, as the physics world would report it.
  void Collide(const Vector3& impulse, const std::string& tag) {
    // The tag goes on before the report because the grading depends on what was hit. The report
    // goes straight to the crash controller, so its immediate effects can be checked without a
    // step, and FirstImpact hears nothing of it. The new tag stays on the obstacle afterwards.
    obstacle->Tag(tag);
    engine::Collision c;
    c.collider = obstacle->GetComponent<engine::BoxCollider>();
    c.other = obstacle;
    c.impulse = impulse;
    engine::Lifecycle::SendCollisionBegin(*crash, c);
  }
  float PlaneX() const { return plane->GetTransform().Position().x; }
  float PlaneZ() const { return plane->GetTransform().Position().z; }
};

}  // namespace

struct ImpactCase {
  const char* name;
  float speed;
  bool platform;
  // hit expects "crash-clip" and the film noise; crash expects "hit-clip", hidden trails and the
  // reset. A strong impact off the platform sets both.
  bool hit, crash;
};

class CrashControllerImpactTest : public ::testing::TestWithParam<ImpactCase> {};

// At 1 kg the impulse of a head-on impact is about the speed, so these speeds sit well clear of 5 and 20.
TEST_P(CrashControllerImpactTest, RealImpactsAreGradedByTheirImpulse) {
  const ImpactCase& c = GetParam();
  CrashRig rig({}, c.platform ? Zephra::Tags::TakeOffPlatform : "Untagged");
  rig.plane->GetComponent<engine::RigidBody>()->Velocity(Vector3{0.0f, 0.0f, c.speed});
  // Stops in the frame of the first contact, so the checks below see its immediate effects. The
  // slowest case, 2 m/s, needs about 0.75 s or 38 steps for the 1.5 m, well within the limit of
  // 200.
  for (int i = 0; i < 200 && rig.impact->impulse < 0.0f; ++i) rig.f.Step(1, STEP);
  ASSERT_GE(rig.impact->impulse, 0.0f) << "the aeroplane never reached the obstacle";
  SCOPED_TRACE("impulse " + std::to_string(rig.impact->impulse));

  // Order matters in the comparison: when both clips play, the hit's comes before the crash's.
  std::vector<std::string> expected;
  if (c.hit) expected.push_back("crash-clip");
  if (c.crash) expected.push_back("hit-clip");
  EXPECT_EQ(rig.sounds, expected);
  EXPECT_EQ(rig.noise->Enabled(), c.hit);
  EXPECT_EQ(rig.trailsContainer->ActiveSelf(), !c.crash);

  rig.f.RunFor(0.1, STEP);
  // Contact happens near z = 1.5 and the aeroplane may bounce back, so 0.3 is a loose bound that
  // still tells it apart from the starting pose at 0.
  EXPECT_GT(rig.PlaneZ(), 0.3f) << "no reset before 0.2 s";
  rig.f.RunFor(0.2, STEP);
  if (c.crash) {
    // Checked about 0.3 s after the contact, some 0.1 s after the reset, so it also fails if the
    // aeroplane keeps its speed once it is put back.
    EXPECT_NEAR(rig.PlaneZ(), 0.0f, 1e-3f) << "back on the starting pose";
  } else {
    EXPECT_GT(rig.PlaneZ(), 0.3f);
  }
  // Brings the total to about 1.1 s after the contact, just past the end of the flash.
  rig.f.RunFor(0.8, STEP);
  EXPECT_FALSE(rig.noise->Enabled()) << "the flash lasts one second";
}

// The last argument turns the case name into the test name suffix, so names must be unique and
// hold only characters GoogleTest accepts there, without spaces.
INSTANTIATE_TEST_SUITE_P(Speeds, CrashControllerImpactTest,
                         ::testing::Values(ImpactCase{"Touch", 2.0f, false, false, false},
                                           ImpactCase{"Hit", 10.0f, false, true, false},
                                           ImpactCase{"HitAndCrash", 30.0f, false, true, true},
                                           ImpactCase{"PlatformBump", 10.0f, true, false, false},
                                           ImpactCase{"PlatformCrash", 30.0f, true, false, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(CrashController, GradingIsStrictAtBothThresholdsAndThePlatformNeverHits) {
  struct Case {
    Vector3 impulse;  // only its length counts
    bool platform;
    const std::vector<std::string>& sounds;
  };
  // Values sit on and just beside the limits. {3, 4, 0} has length exactly 5 and gives no hit, 20
  // is a hit but not yet a crash, and 20.01 is both. The negative and sideways vectors show that
  // direction plays no part.
  const Case cases[] = {
      {{0.0f, 0.0f, 4.99f}, false, NONE},         {{3.0f, 4.0f, 0.0f}, false, NONE},
      {{0.0f, 0.0f, -5.01f}, false, HIT_SOUND},   {{0.0f, 19.99f, 0.0f}, false, HIT_SOUND},
      {{0.0f, 0.0f, 20.0f}, false, HIT_SOUND},    {{0.0f, 0.0f, 20.01f}, false, BOTH},
      {{0.0f, 0.0f, 5.01f}, true, NONE},          {{0.0f, 0.0f, 20.0f}, true, NONE},
      {{-20.01f, 0.0f, 0.0f}, true, CRASH_SOUND},
  };
  for (const Case& c : cases) {
    const float m = glm::length(c.impulse);
    SCOPED_TRACE(std::to_string(m) + (c.platform ? " on the platform" : " elsewhere"));
    CrashRig rig;
    // The rig started at the origin, so a reset shows as a return from x = 20 to x = 0. The spot
    // is also clear of the obstacle, which reaches only to x = 5.
    rig.plane->GetTransform().Position(Vector3{20.0f, 0.0f, 0.0f});
    rig.Collide(c.impulse, c.platform ? Zephra::Tags::TakeOffPlatform : "Untagged");
    // Noise follows the hit grade, while trails and reset follow the crash grade, so a platform
    // crash hides the trails without any noise.
    const bool hit = !c.platform && m > 5.0f;
    const bool crashed = m > 20.0f;
    EXPECT_EQ(rig.sounds, c.sounds);
    EXPECT_EQ(rig.noise->Enabled(), hit);
    EXPECT_EQ(rig.trailsContainer->ActiveSelf(), !crashed);
    rig.f.RunFor(0.3, STEP);
    EXPECT_NEAR(rig.PlaneX(), crashed ? 0.0f : 20.0f, 1e-4f);
  }
}

TEST(CrashController, FlashAndResetRunInScaledTimeAndHoldWhilePaused) {
  CrashRig rig;
  rig.plane->GetTransform().Position(Vector3{20.0f, 0.0f, 0.0f});
  Time::TimeScale(0.5f);
  rig.Collide(Vector3{0.0f, 0.0f, 25.0f}, "Untagged");
  EXPECT_EQ(rig.sounds, BOTH);
  EXPECT_TRUE(rig.noise->Enabled());
  EXPECT_FALSE(rig.trailsContainer->ActiveSelf());

  // 25 frames at half speed give 0.1953 s, just short of the 0.2 s delay. The 3 frames of the next
  // wait make it 28 frames and 0.21875 s, just past it.
  rig.f.RunFor(0.38, DT);  // 0.195 s scaled
  EXPECT_NEAR(rig.PlaneX(), 20.0f, 1e-4f);
  rig.f.RunFor(0.04, DT);  // 0.219 s scaled
  EXPECT_NEAR(rig.PlaneX(), 0.0f, 1e-4f);

  Time::TimeScale(0.0f);
  // At scale 0 these two seconds add nothing, so the flash still has about 0.78 scaled seconds to
  // go. A flash timed in real time would have ended here.
  rig.f.RunFor(2.0, DT);
  EXPECT_TRUE(rig.noise->Enabled()) << "paused, the flash holds";
  Time::TimeScale(0.5f);
  rig.f.RunFor(1.5, DT);  // 0.969 s scaled
  EXPECT_TRUE(rig.noise->Enabled());
  rig.f.RunFor(0.1, DT);  // 1.023 s scaled
  EXPECT_FALSE(rig.noise->Enabled());
  // The time scale is set through a static call and does not belong to the rig, so it is put back
  // to normal speed at the end.
  Time::TimeScale(1.0f);
}

TEST(CrashController, FilmNoiseSwitchesOffTheInstanceItSwitchedOnOneSecondAfterEachHit) {
  {
    SCOPED_TRACE("the same instance");
    CrashRig rig({.earlierInactiveNoise = true});
    rig.Collide(Vector3{0.0f, 0.0f, 10.0f}, "Untagged");
    EXPECT_TRUE(rig.noise->Enabled());
    EXPECT_FALSE(rig.earlyNoise->Enabled());
    rig.f.RunFor(0.5, DT);
    // Now first in scene order: searching again at the end would find this one instead.
    rig.earlyNoise->Owner().SetActive(true);
    rig.earlyNoise->Enabled(true);
    // 32 frames before and 36 now make 1.0625 s since the hit, just past the flash's end.
    rig.f.RunFor(0.55, DT);
    EXPECT_FALSE(rig.noise->Enabled());
    EXPECT_TRUE(rig.earlyNoise->Enabled());
  }
  {
    SCOPED_TRACE("a series of hits");
    CrashRig rig;
    rig.Collide(Vector3{0.0f, 0.0f, 10.0f}, "Untagged");
    rig.f.RunFor(0.5, DT);
    rig.Collide(Vector3{0.0f, 0.0f, 10.0f}, "Untagged");
    EXPECT_EQ(rig.sounds, (std::vector<std::string>{"crash-clip", "crash-clip"}));
    // Now 1.0625 s after the first hit but only 0.5625 s after the second: a new hit does not
    // extend a flash that is already running.
    rig.f.RunFor(0.55, DT);
    EXPECT_FALSE(rig.noise->Enabled()) << "the first hit's flash ends the noise";
    // Passes the second hit's own end as well, at 1.5 s, which must leave the noise off.
    rig.f.RunFor(0.5, DT);
    EXPECT_FALSE(rig.noise->Enabled());
  }
}

TEST(CrashController, DisabledSourceSilencesTheHitButTheCrashStillAsksIt) {
  // Created before the rig so that it also catches what is logged while the scene is built and
  // started.
  engine::LogCapture log;
  CrashRig rig({.sourceEnabled = false});
  rig.Collide(Vector3{0.0f, 0.0f, 10.0f}, "Untagged");
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0) << "a hit does not even ask";
  EXPECT_TRUE(rig.noise->Enabled());
  // An impulse of 25 is a hit and a crash at once, yet only one warning is expected, because the
  // hit part skips the disabled source and the crash part still calls it.
  rig.Collide(Vector3{0.0f, 0.0f, 25.0f}, "Untagged");
  EXPECT_TRUE(rig.sounds.empty());
  // Has to be an ASSERT: with no captured line, back() on the next line would be undefined.
  ASSERT_EQ(log.Count(engine::LogLevel::Warning), 1);
  EXPECT_NE(log.Lines().back().text.find("PlayOneShot"), std::string::npos) << log.Lines().back().text;
}

TEST(CrashController, WithoutResetterTrailsOrFilmNoiseTheCrashStillSoundsAndFliesOn) {
  engine::LogCapture log;
  CrashRig rig({.resetter = false, .trails = false, .filmNoise = false});
  rig.plane->GetTransform().Position(Vector3{20.0f, 0.0f, 0.0f});
  rig.Collide(Vector3{0.0f, 0.0f, 25.0f}, "Untagged");
  // Long enough for both the 0.2 s reset and the 1 s flash to have come due, so a late failure
  // over a missing component would show. The rig's noise pointer is null in this setup and must
  // not be used.
  rig.f.RunFor(1.5, STEP);
  EXPECT_EQ(rig.sounds, BOTH);
  EXPECT_NEAR(rig.PlaneX(), 20.0f, 1e-4f);
  EXPECT_TRUE(rig.trailsContainer->ActiveSelf());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}
