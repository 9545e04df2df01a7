// UI groups: alpha and flags combined through nesting, and the alpha bound a fade relies on.
#include "engine/ui/ui_group.h"

#include <limits>

#include <gtest/gtest.h>

#include "tests/ui/ui_test_support.h"

using engine::UIGroup;

// Checks how nested UI groups combine and how a group stores its alpha. The first test puts one
// group inside another and asks for the result at a leaf below both, at the outer group and at the
// canvas above them, which shows that effects travel down and never up. The second writes alpha
// values in and out of range and reads back what was stored.
TEST(UIGroup, NestedGroupsMultiplyAlphaAndCombineFlags) {
  ui_test::UiWorld world;
  testing_support::EngineFixture f;
  engine::Scene& scene = f.NewScene();
  engine::SceneObject* canvas = ui_test::MakeCanvas(scene);
  engine::SceneObject* menu = ui_test::MakeElement(scene, "Menu", canvas, 0, 0, 100, 100);
  engine::SceneObject* panel = ui_test::MakeElement(scene, "Panel", menu, 0, 0, 50, 50);
  engine::SceneObject* leaf = ui_test::MakeElement(scene, "Leaf", panel, 0, 0, 10, 10);
  auto* outer = menu->AddComponent<UIGroup>();
  auto* inner = panel->AddComponent<UIGroup>();
  f.Start();

  outer->Alpha(0.5f);
  outer->blocksRaycasts = false;
  inner->Alpha(0.4f);
  inner->interactable = false;
  EXPECT_FLOAT_EQ(UIGroup::AlphaAt(*leaf), 0.2f);
  EXPECT_FALSE(UIGroup::InteractableAt(*leaf));
  EXPECT_FALSE(UIGroup::BlocksRaycastsAt(*leaf))
      << "an outer group that lets rays through frees the whole subtree";
  EXPECT_FLOAT_EQ(outer->EffectiveAlpha(), 0.5f);
  EXPECT_TRUE(outer->EffectiveInteractable()) << "an inner group does not reach up";
  EXPECT_FLOAT_EQ(UIGroup::AlphaAt(*canvas), 1.0f);
  EXPECT_TRUE(UIGroup::InteractableAt(*canvas) && UIGroup::BlocksRaycastsAt(*canvas));

  // With the inner group gone, its 0.4 and its interactable flag drop out together, leaving the
  // leaf with the outer group's 0.5.
  inner->Enabled(false);
  EXPECT_FLOAT_EQ(UIGroup::AlphaAt(*leaf), 0.5f) << "a disabled group counts as absent";
  EXPECT_TRUE(UIGroup::InteractableAt(*leaf));
}

// The scene is never started here, so the clamping has to happen in the write itself and not in a
// later update. NaN is among the cases because it compares false with both bounds and would slip
// through a plain min and max comparison; it must be stored as 0.
TEST(UIGroup, AlphaIsClampedOnWriteSoAnOvershootingFadeEndsOnTheBound) {
  ui_test::UiWorld world;
  testing_support::EngineFixture f;
  auto* group = f.NewScene().CreateObject("G")->AddComponent<UIGroup>();
  struct Case {
    float written;
    float stored;
  };
  for (const Case& c : {Case{1.3f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.4f, 0.4f}, Case{1.0f, 1.0f},
                        Case{std::numeric_limits<float>::quiet_NaN(), 0.0f}}) {
    group->Alpha(c.written);
    EXPECT_EQ(group->Alpha(), c.stored) << "written " << c.written;
  }
  // A fade-in step that crosses 1 stores exactly 1, so "alpha < 1" stops it, and a fade-out
  // started next begins from 1, not from above it.
  group->Alpha(0.97f);
  // The sum is about 1.02, which would stay above the bound if it were stored as written.
  group->Alpha(group->Alpha() + 0.05f);
  EXPECT_EQ(group->Alpha(), 1.0f);
}
