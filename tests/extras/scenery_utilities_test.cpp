// Scenery utilities: frame-rate cap, free camera, wind following the water, the view-obstruction fader.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/rotation.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/key.h"
#include "engine/physics/box_collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "extras/fade_to_me.h"
#include "extras/view_obstruction_fader.h"
#include "extras/view_obstruction_notifier.h"
#include "extras/wind_zone_rot.h"
#include "tests/support/game_fixture.h"

using engine::Time;
using engine::Vector3;
using testing_support::GameFixture;

namespace {
// A power of two is exact in binary, so 64 steps add up to one second without rounding error.
constexpr double DT = 1.0 / 64.0;

// Degrees about y from world forward to the direction, positive towards world right.
float Heading(const Vector3& forward) { return glm::degrees(std::atan2(forward.x, forward.z)); }
}  // namespace

TEST(FrameRate, AsksForThirtyFramesPerSecondOnCreation) {
  GameFixture f;
  // The cap is a static setting. Clearing it first means that the 30 below must come from this
  // scene, and clearing it again at the end keeps it from reaching other tests.
  engine::Application::TargetFrameRate(-1);
  f.LoadText(
      R"({"name": "Level1", "objects": [{"name": "Settings", "components": [{"type": "FrameRate"}]}]})");
  f.Start();
  EXPECT_EQ(engine::Application::TargetFrameRate(), 30);
  engine::Application::TargetFrameRate(-1);
}

TEST(CameraController, FliesOnTheRawAxesAndAtTimeScaleZeroStillTurnsButDoesNotMove) {
  GameFixture f;
  f.LoadText(R"({"name": "Scenery", "objects": [{"name": "FreeCamera", "components": [
    {"type": "CameraController", "speed": 4.0, "xSensitivity": 2.0, "ySensitivity": 3.0}]}]})");
  f.Start();
  engine::Transform& camera = f.Active().FindByPath("/FreeCamera")->GetTransform();
  auto& input = f.Runtime().Input();
  // Gives the mouse a starting position, from which the later move is measured. It must not turn
  // the camera itself, or W and D would no longer fly along z and x.
  input.PushMouseMove(640.0f, 360.0f);
  input.PushKeyDown(engine::Key::W);
  input.PushKeyDown(engine::Key::D);
  input.PushKeyDown(engine::Key::Space);
  // One second at speed 4 gives 4 units on every pressed axis. The three directions are not
  // normalised together, so the camera travels about 6.9 units in all.
  f.Step(64, DT);
  EXPECT_NEAR(camera.Position().x, 4.0f, 1e-3f);
  EXPECT_NEAR(camera.Position().y, 4.0f, 1e-3f);
  EXPECT_NEAR(camera.Position().z, 4.0f, 1e-3f);
  input.PushKeyDown(engine::Key::LeftShift);  // Space and Left Shift together cancel
  f.Step(64, DT);
  // Only the height is checked, since W and D are still held and carry the camera on.
  EXPECT_NEAR(camera.Position().y, 4.0f, 1e-3f);

  Time::TimeScale(0.0f);
  // The movement keys are still down, so it is the time scale that keeps the position unchanged,
  // not a lack of input.
  const Vector3 parked = camera.Position();
  input.PushMouseMove(650.0f, 365.0f);  // 10 pixels right, 5 up: axes 1 and 0.5
  f.Step(1, DT);
  EXPECT_EQ(camera.Position(), parked);
  // The turn is axis times sensitivity in degrees: 1 × 2 = 2 about y, and 0.5 × 3 = 1.5 upwards
  // about x. Upwards is negative, and Euler angles are reported within 0 to 360, hence 358.5.
  const Vector3 euler = camera.EulerAngles();
  EXPECT_NEAR(euler.y, 2.0f, 1e-3f);
  EXPECT_NEAR(euler.x, 360.0f - 1.5f, 1e-3f) << "mouse up looks up";
  EXPECT_NEAR(euler.z, 0.0f, 1e-3f);
}

TEST(WindZoneRot, FollowsTheWaterFlowTurnedFortyDegreesAndFollowsItWhilePaused) {
  GameFixture f;
  // Shader globals are static, so flow values left by an earlier test could reach this one; the
  // call at the end does the same for later tests.
  engine::Shader::ClearGlobals();
  engine::Scene& scene = f.NewScene("Scenery");
  engine::SceneObject* wind = scene.CreateObject("Wind");
  wind->AddComponent<WindZoneRot>();
  f.Start();

  struct Case {
    float nx, nz, heading;
  };
  // The expected heading is atan2(nx, nz) in degrees minus 40. Flow (1, 0) gives 90 - 40 = 50, (0,
  // -1) gives 180 - 40 = 140, and (-0.6, 0.8) gives -36.87 - 40 = -76.87. With no flow atan2(0, 0)
  // is 0, which leaves -40.
  for (const Case& c : {Case{0.0f, 0.0f, -40.0f}, Case{1.0f, 0.0f, 50.0f}, Case{0.0f, -1.0f, 140.0f},
                        Case{-0.6f, 0.8f, -76.87f}}) {
    SCOPED_TRACE(testing::Message() << c.nx << ", " << c.nz);
    engine::Shader::SetGlobalFloat(WindZoneRot::FLOW_X, c.nx);
    engine::Shader::SetGlobalFloat(WindZoneRot::FLOW_Z, c.nz);
    // Only the last case has a negative nx, so it alone runs paused. Its heading differs from the
    // one before, so a wind that stood still would be noticed.
    Time::TimeScale(c.nx < 0.0f ? 0.0f : 1.0f);
    f.Step(1, DT);
    const Vector3 forward = wind->GetTransform().Forward();
    EXPECT_NEAR(forward.y, 0.0f, 1e-5f);
    EXPECT_NEAR(Heading(forward), c.heading, 0.01f);
  }
  engine::Shader::ClearGlobals();
}

namespace {
// A camera with the fader looking down +z at a marked aeroplane, a wall between them and a box aside.
struct FadeRig {
  explicit FadeRig(GameFixture& f) {
    engine::Scene& scene = f.NewScene("Level1");
    camera = scene.CreateObject("Camera");
    // An object without rotation faces +z, so from here the wall at z = -10 stands halfway to the
    // aeroplane at the origin, while the box at x = 8 is well off that line.
    camera->GetTransform().Position({0.0f, 0.0f, -20.0f});
    fader = camera->AddComponent<ViewObstructionFader>();
    aeroplane = Solid(scene, "Aeroplane", {0.0f, 0.0f, 0.0f});
    aeroplane->AddComponent<FadeToMe>();
    wall = Solid(scene, "Wall", {0.0f, 0.0f, -10.0f});
    // Not fully opaque on purpose: a fader that restored alpha to 1 instead of the value it found
    // would fail the later check.
    wall->GetComponent<engine::MeshRenderer>()->color.a = 0.8f;
    aside = Solid(scene, "Aside", {8.0f, 0.0f, -10.0f});
    f.Start();
  }
  // The wall and the box aside are built alike, so their position is all that can decide which of
  // them fades.
  static engine::SceneObject* Solid(engine::Scene& scene, const char* name, const Vector3& at) {
    engine::SceneObject* o = scene.CreateObject(name);
    o->GetTransform().Position(at);
    o->GetTransform().LocalScale({2.0f, 2.0f, 2.0f});
    o->AddComponent<engine::BoxCollider>();
    o->AddComponent<engine::MeshRenderer>();
    return o;
  }
  static float Alpha(engine::SceneObject* o) { return o->GetComponent<engine::MeshRenderer>()->color.a; }

  engine::SceneObject* camera;
  ViewObstructionFader* fader;
  engine::SceneObject* aeroplane;
  engine::SceneObject* wall;
  engine::SceneObject* aside;
};
}  // namespace

TEST(FadeToMe, KeepsItsObjectInViewByFadingWhatStandsInFrontAndRestoringItOnceClear) {
  GameFixture f;
  FadeRig rig(f);
  f.Step(1, DT);
  EXPECT_TRUE(rig.fader->IsTarget(*rig.aeroplane));
  // The rig never adds this component, so finding it shows that it was put on the target at run
  // time.
  EXPECT_NE(rig.aeroplane->GetComponent<ViewObstructionNotifier>(), nullptr);

  Time::TimeScale(0.0f);  // the fade runs in real time, so it works on a paused view too
  f.Step(64, DT);
  // The faded alpha scales the wall's own: the result is 0.8 times `fadedAlpha`, not `fadedAlpha`
  // itself. One second of steps is enough for the fade to settle.
  EXPECT_NEAR(FadeRig::Alpha(rig.wall), 0.8f * rig.fader->fadedAlpha, 1e-5f);
  EXPECT_EQ(FadeRig::Alpha(rig.aside), 1.0f);
  EXPECT_EQ(FadeRig::Alpha(rig.aeroplane), 1.0f);

  // Lifts the wall ten units, clear of the line from the camera to the aeroplane.
  rig.wall->GetTransform().Position({0.0f, 10.0f, -10.0f});
  f.Step(64, DT);
  EXPECT_EQ(FadeRig::Alpha(rig.wall), 0.8f) << "its own alpha back, exactly";

  // An inactive object leaves the list, and comes back with its object.
  rig.aeroplane->SetActive(false);
  // No step in between: leaving the list and returning to it both happen within SetActive.
  EXPECT_FALSE(rig.fader->IsTarget(*rig.aeroplane));
  rig.aeroplane->SetActive(true);
  EXPECT_TRUE(rig.fader->IsTarget(*rig.aeroplane));
}

TEST(FadeToMe, WithoutAFaderWarnsAtMostOnceAndThePlayGoesOn) {
  GameFixture f;
  engine::LogCapture log;
  engine::Scene& scene = f.NewScene("Level1");
  scene.CreateObject("One")->AddComponent<FadeToMe>();
  scene.CreateObject("Two")->AddComponent<FadeToMe>();
  f.Start();
  f.Step(3, DT);
  EXPECT_EQ(ViewObstructionFader::Instance(), nullptr);
  // Two objects over three frames may share one warning; a warning for each object or each frame
  // would exceed the limit.
  EXPECT_LE(log.Count(engine::LogLevel::Warning), 1);
  EXPECT_EQ(f.Active().FindByPath("/One")->GetComponent<ViewObstructionNotifier>(), nullptr);
}

// Each target gets its own ray: a wall before one target fades, one that stands before none stays, the
// ray goes on past an obstruction to the next, and an inactive target or one at the camera casts none.
TEST(ViewObstructionFader, FadesWhatStandsBeforeEachTargetAndNothingElse) {
  GameFixture f;
  FadeRig rig(f);  // camera at z = -20, the aeroplane at 0 behind the wall at -10, "Aside" at x = 8
  engine::Scene& scene = f.Active();
  engine::SceneObject* far = FadeRig::Solid(scene, "Far", {-8.0f, 0.0f, 10.0f});
  engine::SceneObject* front = FadeRig::Solid(scene, "Front", {-2.0f, 0.0f, -12.5f});
  engine::SceneObject* back = FadeRig::Solid(scene, "Back", {-6.0f, 0.0f, 2.5f});
  engine::SceneObject* hidden = FadeRig::Solid(scene, "Hidden", {6.4f, 0.0f, 20.0f});
  engine::SceneObject* behindHidden = FadeRig::Solid(scene, "BehindHidden", {8.0f, 0.0f, 30.0f});
  engine::SceneObject* onCamera = scene.CreateObject("OnCamera");
  onCamera->GetTransform().Position({0.0f, 0.0f, -20.0f});
  rig.fader->AddTarget(*far);           // through Front and Back
  rig.fader->AddTarget(*onCamera);      // no ray at all
  rig.fader->AddTarget(*behindHidden);  // Hidden is before it, but inactive
  hidden->SetActive(false);
  rig.fader->AddTarget(*hidden);
  f.Step(64, DT);

  EXPECT_NEAR(FadeRig::Alpha(rig.wall), 0.8f * rig.fader->fadedAlpha, 1e-5f);
  EXPECT_NEAR(FadeRig::Alpha(front), rig.fader->fadedAlpha, 1e-5f);
  EXPECT_NEAR(FadeRig::Alpha(back), rig.fader->fadedAlpha, 1e-5f);
  EXPECT_EQ(FadeRig::Alpha(rig.aside), 1.0f);
  EXPECT_EQ(FadeRig::Alpha(far), 1.0f);
  EXPECT_EQ(FadeRig::Alpha(behindHidden), 1.0f);
  EXPECT_EQ(FadeRig::Alpha(rig.aeroplane), 1.0f);
}

// A row of walls before a target: its ray looks past at most MAX_HITS_PER_RAY of them, so the walls
// beyond that stay as they are.
TEST(ViewObstructionFader, LooksPastAtMostItsLimitOfObstructionsPerTarget) {
  GameFixture f;
  FadeRig rig(f);  // camera at z = -20, the aeroplane at 0 behind the wall at -10
  engine::Scene& scene = f.Active();
  rig.wall->SetActive(false);
  rig.aeroplane->SetActive(false);  // out of the way, and no target while inactive
  std::vector<engine::SceneObject*> row;
  const int walls = ViewObstructionFader::MAX_HITS_PER_RAY + 2;
  for (int i = 0; i < walls; ++i) {
    row.push_back(FadeRig::Solid(scene, ("Row" + std::to_string(i)).c_str(),
                                 {0.0f, 0.0f, -16.0f + 3.0f * static_cast<float>(i)}));
  }
  engine::SceneObject* second = FadeRig::Solid(scene, "Second", {0.0f, 0.0f, 30.0f});
  rig.fader->AddTarget(*second);
  f.Step(64, DT);
  for (int i = 0; i < walls; ++i) {
    const float expected = i < ViewObstructionFader::MAX_HITS_PER_RAY ? rig.fader->fadedAlpha : 1.0f;
    EXPECT_NEAR(FadeRig::Alpha(row[static_cast<std::size_t>(i)]), expected, 1e-5f) << "wall " << i;
  }
  EXPECT_EQ(FadeRig::Alpha(second), 1.0f);
}
