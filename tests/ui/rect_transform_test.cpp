// Canvas scaling and rect layout: screen rectangles, positions relative to the parent, screen to local.
#include "engine/ui/rect_transform.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "tests/ui/ui_test_support.h"

using engine::UIRect;
using engine::Vector2;

TEST(Canvas, ScaleFactorMatchesWidthOrHeightGeometrically) {
  struct Case {
    Vector2 screen;
    float match;
    float scale;
  };
  const Case cases[] = {
      {{1280, 720}, 0.5f, 1.0f},  {{2560, 1440}, 0.5f, 2.0f}, {{1280, 1440}, 0.5f, std::sqrt(2.0f)},
      {{1280, 1440}, 0.0f, 1.0f}, {{1280, 1440}, 1.0f, 2.0f}, {{2560, 360}, 0.5f, 1.0f},
  };
  for (const Case& c : cases) {
    ui_test::UiWorld world(c.screen);
    engine::Canvas canvas;
    canvas.matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-5f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
  }
  ui_test::UiWorld world;
  engine::UISystem::ScreenSize({0.0f, 720.0f});
  EXPECT_EQ(engine::UISystem::ScreenSize(), Vector2(1280, 720)) << "a degenerate screen is refused";
}

TEST(RectTransform, LaysOutThroughAnchorsPivotAndTheCanvasScale) {
  ui_test::UiWorld world({2560, 1440});  // scale 2
  testing_support::EngineFixture f;
  engine::Scene& scene = f.NewScene();
  engine::SceneObject* canvas = ui_test::MakeCanvas(scene);
  // A bar stretched across the top, 40 units in from each side, 100 tall, hanging from the top edge.
  auto* bar = scene.CreateObject("Bar", canvas)->AddComponent<engine::RectTransform>();
  bar->anchorMin = {0, 1};
  bar->anchorMax = {1, 1};
  bar->pivot = {0.5f, 1};
  bar->anchoredPosition = {0, -20};
  bar->sizeDelta = {-80, 100};
  // A joystick base in the lower left with a handle centred on it.
  auto* base = scene.CreateObject("Base", canvas)->AddComponent<engine::RectTransform>();
  base->anchorMin = base->anchorMax = {0, 0};
  base->anchoredPosition = {150, 150};
  base->sizeDelta = {200, 200};
  auto* handle = scene.CreateObject("Handle", &base->Owner())->AddComponent<engine::RectTransform>();
  handle->sizeDelta = {80, 80};
  engine::SceneObject* plain = scene.CreateObject("NoRect", &base->Owner());
  f.Start();

  EXPECT_EQ(bar->ScreenRect(), (UIRect{80, 1440 - 40 - 200, 2400, 200}));
  EXPECT_EQ(base->ScreenRect(), (UIRect{100, 100, 400, 400}));
  EXPECT_EQ(engine::RectTransform::ScreenRectOf(*plain), base->ScreenRect()) << "no rect: fills its parent";
  EXPECT_EQ(engine::RectTransform::ScreenRectOf(*canvas), (UIRect{0, 0, 2560, 1440}));
  EXPECT_EQ(handle->LocalPositionInParent(), Vector2(0, 0));

  // The joystick's moves: the base to the finger, the handle 60 right and 80 up of it, in screen pixels.
  base->SetScreenPosition({1000, 500});
  handle->SetLocalPositionInParent({60, 80});
  EXPECT_EQ(base->ScreenPosition(), Vector2(1000, 500));
  EXPECT_EQ(handle->ScreenPosition(), Vector2(1060, 580));
  EXPECT_EQ(handle->LocalPositionInParent(), Vector2(60, 80));
  EXPECT_EQ(handle->anchoredPosition, Vector2(30, 40)) << "stored in canvas units";
  EXPECT_EQ(handle->ScreenToLocal({1060 + 40, 580 - 80}), Vector2(20, -40));
  EXPECT_TRUE(handle->ContainsScreenPoint({1060 + 80, 580}));
  EXPECT_FALSE(handle->ContainsScreenPoint({1060 + 81, 580}));
}
