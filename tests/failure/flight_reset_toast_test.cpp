// Resets say why: an aeroplane that drops out of its bounds sensor and then hits the ground shows
// "Out of bounds" and then "Crashed", each faded in and out in real time, also with the game stopped.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/ui_group.h"
#include "gameplay/ui/toast.h"
#include "tests/support/game_fixture.h"

namespace {

// The aeroplane (a falling box) starts inside a small bounds sensor 40 m over hard ground.
const char* SCENE = R"({"name": "ToastFixture", "objects": [
  {"name": "Ground", "transform": {"position": [0, -0.5, 0]}, "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
  {"name": "Bounds", "tag": "LevelBounds", "transform": {"position": [0, 40, 0]},
   "components": [{"type": "BoxCollider", "isTrigger": true, "size": [20, 6, 20]}]},
  {"name": "Airplane", "tag": "Player", "transform": {"position": [0, 40, 0]},
   "components": [{"type": "RigidBody", "mass": 1},
                  {"type": "BoxCollider", "size": [2, 1, 2]},
                  {"type": "CrashController"},
                  {"type": "LevelBroundsTracker", "levelBoundsTag": "LevelBounds"},
                  {"type": "FlightResetToast", "toast": "/Canvas/Toast#Toast"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Toast", "rect": {"size": [400, 60]},
     "components": [{"type": "UIGroup", "alpha": 0}, {"type": "Toast", "fadeSeconds": 0.25, "holdSeconds": 1.0}],
     "children": [{"name": "Label", "components": [{"type": "Text", "text": ""}]}]}]}
]})";

}  // namespace

TEST(FlightResetToast, SaysOutOfBoundsThenCrashedAndFadesInRealTime) {
  testing_support::GameFixture f;
  f.LoadText(SCENE);
  engine::Scene& scene = f.Start();
  auto* toast = scene.FindByPath("/Canvas/Toast")->GetComponent<Zephra::Toast>();
  auto* group = scene.FindByPath("/Canvas/Toast")->GetComponent<engine::UIGroup>();
  ASSERT_TRUE(toast && group);

  f.RunFor(0.3);
  EXPECT_FALSE(toast->Showing()) << "inside the bounds, nothing to say";
  EXPECT_EQ(group->Alpha(), 0.0f);

  // It leaves the 6 m sensor within about a second of falling.
  for (int i = 0; i < 120 && !toast->Showing(); ++i) f.Step();
  ASSERT_TRUE(toast->Showing());
  EXPECT_EQ(toast->Message(), "Out of bounds");
  f.RunFor(0.3);
  EXPECT_EQ(group->Alpha(), 1.0f) << "faded in within its quarter second";

  // Stop the game: the toast still fades out in real time.
  engine::Time::TimeScale(0.0f);
  f.RunFor(1.0 + 0.25 + 0.1);
  EXPECT_FALSE(toast->Showing());
  EXPECT_EQ(group->Alpha(), 0.0f);
  engine::Time::TimeScale(1.0f);

  // The fall from 40 m hits the ground at about 28 m/s: far above the crash impulse.
  for (int i = 0; i < 300 && !toast->Showing(); ++i) f.Step();
  ASSERT_TRUE(toast->Showing());
  EXPECT_EQ(toast->Message(), "Crashed");
}

TEST(Toast, ANewMessageReplacesTheOneShowingAndHoldsAgain) {
  testing_support::GameFixture f;
  f.LoadText(SCENE);
  engine::Scene& scene = f.Start();
  auto* toast = scene.FindByPath("/Canvas/Toast")->GetComponent<Zephra::Toast>();
  toast->Show("first");
  f.RunFor(1.0);
  toast->Show("second");
  f.RunFor(1.2);  // past the first message's end, within the second's
  EXPECT_TRUE(toast->Showing());
  EXPECT_EQ(toast->Message(), "second");
  EXPECT_EQ(scene.FindByPath("/Canvas/Toast")->GetComponent<engine::UIGroup>()->Alpha(), 1.0f);
}
