// A portrait screen widens the camera's vertical view so its view to the sides is a square's; what
// else writes the field (the speed widening) stays the base, and nothing compounds frame on frame.
#include "gameplay/control/portrait_field_of_view.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_system.h"
#include "tests/support/game_fixture.h"

using Zephra::PortraitFieldOfView;

TEST(PortraitFieldOfView, WidensOnlyScreensNarrowerThanItsFit) {
  struct Case {
    float fov, aspect, fit, expected;
  };
  // tan(v'/2) = tan(v/2) * fit / aspect
  const Case cases[] = {
      {60.0f, 16.0f / 9.0f, 1.0f, 60.0f},      // landscape: untouched
      {60.0f, 1.0f, 1.0f, 60.0f},              // the fit itself
      {60.0f, 9.0f / 16.0f, 1.0f, 91.4928f},   // portrait phone
      {72.0f, 9.0f / 16.0f, 1.0f, 104.5049f},  // with the speed widening
      {60.0f, 0.1f, 1.0f, 150.0f},             // capped short of a fisheye
      {60.0f, 9.0f / 16.0f, 0.0f, 60.0f},      // no fit: untouched
      {60.0f, 0.0f, 1.0f, 60.0f},              // no screen yet
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(PortraitFieldOfView::Widened(c.fov, c.aspect, c.fit), c.expected, 1e-3f)
        << c.fov << " at " << c.aspect << " fit " << c.fit;
  }
}

TEST(PortraitFieldOfView, FollowsTheScreenAndTakesOtherWritesAsItsBase) {
  testing_support::GameFixture f;
  engine::Scene& building = f.NewScene();
  engine::SceneObject* object = building.CreateObject("Camera");
  auto* camera = object->AddComponent<engine::Camera>();
  camera->fieldOfView = 60.0f;
  auto* widen = object->AddComponent<PortraitFieldOfView>();
  f.Start();

  engine::UISystem::ScreenSize({720.0f, 1280.0f});
  f.Step();
  EXPECT_NEAR(camera->fieldOfView, 91.4928f, 1e-3f);
  f.Step(3);
  EXPECT_NEAR(camera->fieldOfView, 91.4928f, 1e-3f) << "the same base frame after frame";

  camera->fieldOfView = 72.0f;  // as the speed widening writes it
  f.Step();
  EXPECT_NEAR(camera->fieldOfView, 104.5049f, 1e-3f);

  engine::UISystem::ScreenSize({1280.0f, 720.0f});
  f.Step();
  EXPECT_NEAR(camera->fieldOfView, 72.0f, 1e-4f) << "turned to landscape: the base again";

  engine::UISystem::ScreenSize({720.0f, 1280.0f});
  f.Step();
  widen->Enabled(false);
  EXPECT_NEAR(camera->fieldOfView, 72.0f, 1e-4f) << "switched off, it hands the camera its own field back";
}
