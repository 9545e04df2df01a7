// The debug camera toggle hands the view between the follow rig and the free camera.
#include "game/debug_camera_toggle.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/flight/follow_camera_rig.h"
#include "extras/camera_controller.h"
#include "tests/support/game_fixture.h"

// Toggle returns true when the free camera has taken the view and false when the rig has it again.
// After each call exactly one of the two components is enabled.
TEST(DebugCameraToggle, SwapsTheFollowRigAndTheFreeCameraBothWays) {
  testing_support::GameFixture f;
  // The controller starts disabled in the scene text, so the first Toggle goes to the free camera.
  f.LoadText(R"({"name": "Cam", "objects": [
    {"name": "Rig", "components": [{"type": "FollowCameraRig"}], "children": [
      {"name": "Pivot", "children": [{"name": "Camera", "components": [{"type": "CameraController", "enabled": false}]}]}]}]})");
  engine::Scene& scene = f.Start();
  f.Step();
  auto* rig = scene.FindByPath("/Rig")->GetComponent<engine::FollowCameraRig>();
  auto* free = scene.FindByPath("/Rig/Pivot/Camera")->GetComponent<CameraController>();

  EXPECT_TRUE(game::DebugCameraToggle::Toggle(&scene));
  EXPECT_TRUE(free->Enabled());
  EXPECT_FALSE(rig->Enabled()) << "the rig would drag the free camera along";
  EXPECT_FALSE(game::DebugCameraToggle::Toggle(&scene));
  EXPECT_FALSE(free->Enabled());
  EXPECT_TRUE(rig->Enabled());

  // A scene with neither component and a null scene also give false, so false alone does not prove
  // that a rig has the view.
  engine::Scene& empty = f.LoadText(R"({"name": "Empty", "objects": []})");
  EXPECT_FALSE(game::DebugCameraToggle::Toggle(&empty));
  EXPECT_FALSE(game::DebugCameraToggle::Toggle(nullptr));
}
