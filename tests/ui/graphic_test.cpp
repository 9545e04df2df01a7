// Images and texts: fill amount clamping and the rendered-alpha cross-fade in scaled and real time.
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_group.h"
#include "tests/ui/ui_test_support.h"

using engine::Image;

// Checks two parts of the UI graphics: the setter that limits an image's fill amount, and the
// tween that moves a graphic's rendered alpha. The first test writes to one image again and again
// and needs no running engine. The second builds a canvas with an image and a text and steps
// frames of 0.1 s. Its phases depend on their order, since each logo fade starts from the alpha
// the phase before it left.
TEST(Image, FillAmountIsClampedToZeroOne) {
  Image image;
  struct Case {
    float written, stored;
  };
  // NaN fails every ordered comparison, so a clamp built from plain less-than tests could let it
  // through; it has to read back as 0.
  for (const Case& c : {Case{0.3f, 0.3f}, Case{1.5f, 1.0f}, Case{-0.1f, 0.0f}, Case{1.0f, 1.0f},
                        Case{std::numeric_limits<float>::quiet_NaN(), 0.0f}}) {
    image.FillAmount(c.written);
    EXPECT_EQ(image.FillAmount(), c.stored) << "written " << c.written;
  }
}

TEST(Graphic, CrossFadeRunsInScaledTimeHoldsAtTimeScaleZeroAndUsesRealTimeWhenAsked) {
  ui_test::UiWorld world;
  testing_support::EngineFixture f;
  engine::Scene& scene = f.NewScene();
  engine::SceneObject* canvas = ui_test::MakeCanvas(scene);
  auto* logo = ui_test::MakeElement(scene, "Logo", canvas, 0, 0, 10, 10)->AddComponent<Image>();
  auto* label = ui_test::MakeElement(scene, "Label", canvas, 0, 0, 10, 10)->AddComponent<engine::Text>();
  f.Start();
  const double dt = 0.1;

  logo->color.a = 0.5f;
  logo->SetRenderAlpha(0.0f);
  logo->CrossFadeAlpha(1.0f, 1.0f, false);
  EXPECT_EQ(logo->GetRenderAlpha(), 0.0f);
  f.Step(5, dt);
  EXPECT_NEAR(logo->GetRenderAlpha(), 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(logo->color.a, 0.5f) << "the colour is never touched";

  engine::Time::TimeScale(0.0f);
  label->CrossFadeAlpha(0.0f, 1.0f, true);
  // Five steps are 0.5 s of real time and no scaled time, so the label goes from 1 to 0.5 while
  // the logo stays halfway.
  f.Step(5, dt);
  EXPECT_NEAR(logo->GetRenderAlpha(), 0.5f, 1e-4f) << "scaled time stands still";
  EXPECT_NEAR(label->GetRenderAlpha(), 0.5f, 1e-4f) << "real time goes on";

  engine::Time::TimeScale(1.0f);
  // Both fades have 0.5 s left, so six steps pass the end by one frame.
  f.Step(6, dt);
  EXPECT_EQ(logo->GetRenderAlpha(), 1.0f) << "ends exactly on the target";
  EXPECT_EQ(label->GetRenderAlpha(), 0.0f);
  EXPECT_FALSE(logo->IsCrossFading());
  EXPECT_FLOAT_EQ(logo->VisibleAlpha(), 0.5f);
  canvas->AddComponent<engine::UIGroup>()->Alpha(0.5f);
  EXPECT_FLOAT_EQ(logo->VisibleAlpha(), 0.25f) << "colour alpha x rendered alpha x groups";

  logo->CrossFadeAlpha(0.0f, 2.0f, false);
  f.Step(5, dt);
  logo->CrossFadeAlpha(1.0f, 1.0f, false);  // replaces the running fade, from where it got to
  f.Step(5, dt);
  // Half a second of the 2 s fade leaves 0.75. The new fade covers the remaining 0.25 in 1 s, so
  // its first half adds 0.125.
  EXPECT_NEAR(logo->GetRenderAlpha(), 0.75f + 0.125f, 1e-4f);

  logo->Owner().SetActive(false);
  logo->CrossFadeAlpha(0.2f, 3.0f, false);
  // No frame is stepped after the call, so the target has to be in place when it returns, in spite
  // of the 3 s duration.
  EXPECT_EQ(logo->GetRenderAlpha(), 0.2f) << "nothing can run a tween on an inactive object";
}
