// An aeroplane at rest away from the runway after take-off goes back to it with a word; on the
// platform, or still moving, it is left alone.
#include "gameplay/failure/stuck_aeroplane_reset.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/rigid_body.h"
#include "gameplay/ui/toast.h"
#include "tests/support/game_fixture.h"

namespace {

// The aeroplane rests on the platform; a field lies beside it, a little lower.
const char* SCENE = R"({"name": "StuckFixture", "objects": [
  {"name": "Platform", "tag": "TakeOffPlatform", "transform": {"position": [0, -0.5, 0]},
   "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
  {"name": "Field", "transform": {"position": [100, -1.5, 0]}, "components": [{"type": "BoxCollider", "size": [50, 1, 50]}]},
  {"name": "Airplane", "tag": "Player", "transform": {"position": [0, 0.5, 0]},
   "components": [{"type": "RigidBody", "mass": 1}, {"type": "BoxCollider", "size": [2, 1, 2]},
                  {"type": "TakeOffPublisher"}, {"type": "ObjectResetter"},
                  {"type": "StuckAeroplaneReset", "toast": "/Canvas/Toast#Toast"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Toast", "components": [{"type": "UIGroup", "alpha": 0}, {"type": "Toast"}],
     "children": [{"name": "Label", "components": [{"type": "Text"}]}]}]}
]})";

}  // namespace

TEST(StuckAeroplaneReset, AStopOffTheRunwayAfterTakeOffResetsItThereWithAWord) {
  testing_support::GameFixture f;
  f.LoadText(SCENE);
  engine::Scene& scene = f.Start();
  engine::SceneObject* plane = scene.FindByPath("/Airplane");
  auto* toast = scene.FindByPath("/Canvas/Toast")->GetComponent<Zephra::Toast>();

  f.RunFor(4.0);
  EXPECT_NEAR(plane->GetTransform().Position().x, 0.0f, 0.01f) << "standing still on the platform is fine";
  EXPECT_FALSE(toast->Showing());

  // Off the platform (a take-off), down in the field, at rest: no crash, but stuck.
  plane->GetTransform().Position({100.0f, 0.0f, 0.0f});
  f.RunFor(1.5);
  EXPECT_NEAR(plane->GetTransform().Position().x, 100.0f, 0.01f) << "not at once";
  f.RunFor(1.5);
  EXPECT_NEAR(plane->GetTransform().Position().x, 0.0f, 0.01f) << "back on the runway after 2.5 s at rest";
  EXPECT_TRUE(toast->Showing());
  EXPECT_EQ(toast->Message(), "Stuck: back to the runway");
}
