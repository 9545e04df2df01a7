// The UI overlay on a real (offscreen) GL ES context: partial fills, text staying in its rectangle, group
// alpha, scale and rotation about the pivot.
#include "engine/render/gl/gl_ui_overlay.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ads/ads_system.h"
#include "engine/core/rotation.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/draw/ui_draw_list.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "engine/render/gl/gl_api.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_system.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::SceneObject;
using engine::UIRect;

// The window, the UI screen and the readback buffer all use this edge length, and the canvas has a
// constant pixel size, so a UI coordinate in these tests is also a pixel index.
constexpr int SIZE = 128;

// The platform and the overlay are shared by the whole suite, while each test gets its own engine
// fixture, scene and canvas. A test builds elements, calls f->Start() and then Draw(), and only
// then may it ask Lit or LitIn about the copied pixels. Whatever a test changes on s_ui stays for
// the tests after it.
class GlUiOverlayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // This has to come before Open, where the video driver is chosen; the last argument replaces a
    // value already in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    s_platform = new engine::SdlPlatform();
    engine::SdlPlatformOptions options;
    options.width = SIZE;
    options.height = SIZE;
    options.hidden = true;
    options.vsync = false;
    options.frameCap = false;
    // A failure here or in Initialize returns with s_ui still null and the reason in s_error,
    // which SetUp then reports for every test.
    if (!s_platform->Open(options, s_error)) return;
    // The unique_ptr keeps ownership until Initialize succeeds, so a failed overlay is destroyed
    // at once, with the context still open.
    auto ui = std::make_unique<engine::GlUiOverlay>(std::string(ZEPHRA_SOURCE_DIR) + "/content/shaders");
    if (!ui->Initialize(s_error)) return;
    ui->SetFrameSource(&engine::UISystem::BuildFrame);
    s_ui = ui.release();
  }
  static void TearDownTestSuite() {
    delete s_ui;  // its GL objects go while the context is still there
    s_ui = nullptr;
    delete s_platform;
    s_platform = nullptr;
  }

  void SetUp() override {
    // A fatal failure in SetUp skips the test body but TearDown still runs, so TearDown has to
    // cope with f being null.
    ASSERT_NE(s_ui, nullptr) << "no GL ES context with SDL_VIDEODRIVER=offscreen: " << s_error;
    // The screen size is state shared across tests, not part of the fixture, so TearDown sets it
    // again after the scene is gone.
    engine::UISystem::ScreenSize({static_cast<float>(SIZE), static_cast<float>(SIZE)});
    f = std::make_unique<testing_support::EngineFixture>();
    scene = &f->NewScene();
    canvas = scene->CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>()->scaleMode = engine::CanvasScaleMode::ConstantPixelSize;
  }
  void TearDown() override {
    f.reset();
    engine::UISystem::ScreenSize({1280.0f, 720.0f});
  }

  // Builds a child whose rectangle is given from the parent's lower-left corner. Both anchors meet
  // at one point, so sizeDelta is the full size, and the zero pivot makes anchoredPosition the
  // lower-left corner. A test that moves the pivot afterwards must also set the position again,
  // because it then places the new pivot.
  SceneObject* Element(const char* name, SceneObject* parent, UIRect r) {
    SceneObject* o = scene->CreateObject(name);
    o->GetTransform().SetParent(&parent->GetTransform(), false);
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->anchorMin = rect->anchorMax = {0.0f, 0.0f};
    rect->pivot = {0.0f, 0.0f};
    rect->anchoredPosition = {r.x, r.y};
    rect->sizeDelta = {r.width, r.height};
    return o;
  }

  // Draws the overlay on black and reads the window (bottom row first, like the UI's y).
  void Draw() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, SIZE, SIZE);
    // The scissor box also limits glClear, so one left enabled would keep old pixels outside it
    // and LitIn would count them.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    s_ui->DrawOverlay(SIZE, SIZE);
    // Zeroing first means that a read which delivers nothing shows up as black and not as the
    // previous picture.
    pixels.assign(static_cast<std::size_t>(SIZE) * SIZE * 4, 0);
    // A row is 128 * 4 = 512 bytes, a multiple of the default pack alignment of 4, so rows follow
    // each other without padding and the index sums below hold.
    glReadPixels(0, 0, SIZE, SIZE, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  }
  // True when red, green or blue is above 40 of 255; alpha is left out because the clear already
  // makes it opaque. There is no bounds check: x and y must lie in 0..127 and Draw must have run.
  bool Lit(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * SIZE + x) * 4;
    return pixels[i] > 40 || pixels[i + 1] > 40 || pixels[i + 2] > 40;
  }
  // Counts lit pixels in r, or outside it when inside is false. Pixel centres are tested, so
  // whole-number edges are never ambiguous: x from 14 to 114 takes columns 14..113, exactly 100 of
  // them.
  int LitIn(UIRect r, bool inside) const {
    int n = 0;
    for (int y = 0; y < SIZE; ++y) {
      for (int x = 0; x < SIZE; ++x) {
        const bool in = r.Contains({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
        if (in == inside && Lit(x, y)) ++n;
      }
    }
    return n;
  }

  static inline engine::SdlPlatform* s_platform = nullptr;
  static inline engine::GlUiOverlay* s_ui = nullptr;
  static inline std::string s_error;

  std::unique_ptr<testing_support::EngineFixture> f;
  engine::Scene* scene = nullptr;
  SceneObject* canvas = nullptr;
  std::vector<std::uint8_t> pixels;
};

TEST_F(GlUiOverlayTest, RadialFillOfAQuarterCoversAQuarterOfTheCircleOnTheClockwiseSide) {
  const UIRect r{14.0f, 14.0f, 100.0f, 100.0f};
  auto* image = Element("Gauge", canvas, r)->AddComponent<engine::Image>();
  image->shape = engine::ImageShape::Circle;
  image->fillMethod = engine::ImageFillMethod::Radial360;
  f->Start();
  Draw();
  const int whole = LitIn(r, true);
  ASSERT_GT(whole, 7000);  // pi * 50^2 is about 7850

  image->FillAmount(0.25f);
  image->fillOrigin = 0;  // from the bottom, clockwise: towards the left
  Draw();
  // Dividing by the measured full circle cancels the way its edge is rasterised; 0.02 allows
  // roughly 157 of about 7850 pixels.
  EXPECT_NEAR(static_cast<double>(LitIn(r, true)) / whole, 0.25, 0.02);
  // The sample points lie 24 pixels from the centre (64, 64) on each axis, about 34 away in all:
  // well within the radius of 50 and in the middle of their quarter, far from the fill's edges.
  EXPECT_TRUE(Lit(40, 40));   // lower left
  EXPECT_FALSE(Lit(88, 40));  // lower right
  EXPECT_FALSE(Lit(40, 88));  // upper left

  // Only the direction changes, so the filled quarter must mirror from the lower left to the lower
  // right.
  image->fillClockwise = false;
  Draw();
  EXPECT_TRUE(Lit(88, 40));
  EXPECT_FALSE(Lit(40, 40));
  EXPECT_EQ(LitIn(r, false), 0);
}

TEST_F(GlUiOverlayTest, TextDrawsInsideItsRectangleAndNothingOutsideEvenWhenItOverflows) {
  struct Case {
    const char* text;
    engine::TextAlignment alignment;
  };
  const UIRect r{20.0f, 50.0f, 80.0f, 30.0f};
  auto* label = Element("Label", canvas, r)->AddComponent<engine::Text>();
  label->fontSize = 20;
  f->Start();
  // The cases cover text that fits, a line too wide for 80 pixels and three lines at size 20 in a
  // height of 30. They run without a restart, so each Draw has to pick up the new text and
  // alignment.
  for (const Case& c :
       {Case{"Hello", engine::TextAlignment::MiddleCenter}, Case{"Ag", engine::TextAlignment::UpperLeft},
        Case{"Ag", engine::TextAlignment::LowerRight},
        Case{"A much longer line than fits", engine::TextAlignment::MiddleLeft},
        Case{"two\nlines\nand more", engine::TextAlignment::UpperCenter}}) {
    label->text = c.text;
    label->alignment = c.alignment;
    Draw();
    // Without this lower bound the check for stray pixels would also pass if no text were drawn at
    // all.
    EXPECT_GT(LitIn(r, true), 30) << c.text;
    EXPECT_EQ(LitIn(r, false), 0) << c.text;
  }
  EXPECT_EQ(s_ui->AtlasCount(), 1);  // one size, baked once
}

TEST_F(GlUiOverlayTest, GroupAlphaZeroDrawsNothingUnderTheGroup) {
  SceneObject* panel = Element("Panel", canvas, {0.0f, 0.0f, 128.0f, 128.0f});
  auto* group = panel->AddComponent<engine::UIGroup>();
  Element("Box", panel, {10.0f, 10.0f, 50.0f, 50.0f})->AddComponent<engine::Image>();
  auto* label = Element("Label", panel, {10.0f, 70.0f, 100.0f, 40.0f})->AddComponent<engine::Text>();
  label->text = "Visible?";
  f->Start();
  Draw();
  // The box alone gives 50 * 50 = 2500 pixels, so exceeding that proves the label is visible too
  // before the group is faded out.
  ASSERT_GT(LitIn({0.0f, 0.0f, 128.0f, 128.0f}, true), 2500);

  group->Alpha(0.0f);
  Draw();
  EXPECT_EQ(LitIn({0.0f, 0.0f, 128.0f, 128.0f}, true), 0);
}

TEST_F(GlUiOverlayTest, AScaledElementShrinksAroundItsPivotAndTakesItsChildrenAlong) {
  SceneObject* gauge = Element("Gauge", canvas, {24.0f, 24.0f, 80.0f, 80.0f});
  gauge->GetComponent<engine::RectTransform>()->pivot = {0.5f, 0.5f};
  // With a centred pivot the position names the centre, and 24 + 40 = 64 keeps the gauge at
  // 24..104 before scaling.
  gauge->GetComponent<engine::RectTransform>()->anchoredPosition = {64.0f, 64.0f};
  gauge->AddComponent<engine::Image>();
  SceneObject* inner = Element("Inner", gauge, {0.0f, 0.0f, 40.0f, 40.0f});  // the gauge's lower-left quarter
  auto* innerImage = inner->AddComponent<engine::Image>();
  innerImage->color = {0.0f, 1.0f, 0.0f, 1.0f};
  // The child spans 24..64 unscaled. About 64 its near edge moves to 64 - 40 * 0.5 = 44, so it
  // ends up at 44..64, which holds (50, 50) but not (70, 70).
  gauge->GetTransform().LocalScale({0.5f, 0.5f, 1.0f});
  f->Start();
  Draw();
  // 80 x 80 at half scale around the centre (64, 64): 44..84 on both axes.
  EXPECT_EQ(LitIn({44.0f, 44.0f, 40.0f, 40.0f}, false), 0);
  EXPECT_NEAR(LitIn({44.0f, 44.0f, 40.0f, 40.0f}, true), 1600, 40);
  // The bound on red rejects white pixels, whose green is just as high.
  const auto green = [&](int x, int y) {
    return pixels[(static_cast<std::size_t>(y) * SIZE + x) * 4 + 1] > 200 &&
           pixels[(static_cast<std::size_t>(y) * SIZE + x) * 4] < 50;
  };
  EXPECT_TRUE(green(50, 50));  // the child, halved too, in the lower-left quarter
  EXPECT_FALSE(green(70, 70));
}

// A needle 6 wide and 40 tall standing on its pivot at (64, 64), turned a quarter anticlockwise by
// itself or by a turned parent (a dial about the same centre) and itself together.
TEST_F(GlUiOverlayTest, AnImageTurnsAboutItsPivotWithTheTurnsOfItsParents) {
  SceneObject* dial = Element("Dial", canvas, {64.0f, 64.0f, 80.0f, 80.0f});
  dial->GetComponent<engine::RectTransform>()->pivot = {0.5f, 0.5f};
  // The dial spans 24..104, so (40, 40) inside it is its own centre at (64, 64). Turning the dial
  // therefore leaves the needle's pivot in place and only adds to its angle.
  SceneObject* needle = Element("Needle", dial, {40.0f, 40.0f, 6.0f, 40.0f});
  needle->GetComponent<engine::RectTransform>()->pivot = {0.5f, 0.0f};
  needle->AddComponent<engine::Image>();
  f->Start();
  Draw();
  ASSERT_TRUE(Lit(64, 90)) << "upright before any turn";

  struct Case {
    float dial, needle;
  };
  // Each pair adds up to 90 degrees (30 + 60, -45 + 135), so all three must give the same picture,
  // however the turn is split between parent and child.
  for (const Case& c : {Case{0.0f, 90.0f}, Case{30.0f, 60.0f}, Case{-45.0f, 135.0f}}) {
    SCOPED_TRACE(testing::Message() << "dial " << c.dial << ", needle " << c.needle);
    dial->GetTransform().LocalRotation(engine::Rotation::AngleAxis(c.dial, engine::VectorForward));
    needle->GetTransform().LocalRotation(engine::Rotation::AngleAxis(c.needle, engine::VectorForward));
    Draw();
    // Lying to the left of the pivot: x 24..64, y 61..67.
    const UIRect lying{24.0f, 61.0f, 40.0f, 6.0f};
    // The needle covers 40 * 6 = 240 pixels, and 12 allows for five per cent lost or gained along
    // its edges.
    EXPECT_NEAR(LitIn(lying, true), 240, 12);
    EXPECT_LE(LitIn(lying, false), 4) << "at most a few edge pixels off the turned quad";
    EXPECT_TRUE(Lit(30, 64));
    EXPECT_FALSE(Lit(64, 90)) << "nothing left where it stood upright";
  }
}

TEST_F(GlUiOverlayTest, DrawingAllocatesNothingOnceWarm) {
  if (!testing_support::AllocationCountingWorks())
    GTEST_SKIP() << "operator new is not counted in this build";
  engine::AdsSettings settings;
  settings.loadLatency = 0.0f;
  settings.fillRate = 1.0f;
  settings.rewardedAdUnitId = "ca-app-pub-1234567890123456/1234567890";
  engine::AdsSystem ads(settings);
  auto* image = Element("Gauge", canvas, {10.0f, 10.0f, 60.0f, 60.0f})->AddComponent<engine::Image>();
  image->shape = engine::ImageShape::Ring;
  image->fillMethod = engine::ImageFillMethod::Radial360;
  image->FillAmount(0.6f);
  image->GetTransform().LocalRotation(engine::Rotation::AngleAxis(20.0f, engine::VectorForward));
  auto* label = Element("Label", canvas, {10.0f, 80.0f, 100.0f, 40.0f})->AddComponent<engine::Text>();
  label->GetTransform().LocalRotation(engine::Rotation::AngleAxis(-10.0f, engine::VectorForward));
  label->text = "Fuel 60 per cent\nand a wrapped line";
  ads.Rewarded().Show([](engine::RewardedAdOutcome) {});
  ads.Update();
  f->Start();
  // The first frames may allocate, for instance to bake glyphs or grow buffers; the count is taken
  // only after them.
  for (int i = 0; i < 3; ++i) Draw();
  const std::uint64_t before = testing_support::AllocationCount();
  // DrawOverlay is called directly to keep the clear and readback out of the measurement. It still
  // asks the frame source for a list each time, so building the frame is measured as well.
  for (int i = 0; i < 5; ++i) s_ui->DrawOverlay(SIZE, SIZE);
  EXPECT_EQ(testing_support::AllocationCount(), before);
  ads.Rewarded().CancelAll();
}

TEST_F(GlUiOverlayTest, TheRewardedAdCoversTheScreenAndShowsItsSkipButtonOnlyOnceItMaySkip) {
  engine::AdsSettings settings;
  settings.loadLatency = 0.0f;
  settings.fillRate = 1.0f;
  settings.rewardedSkippableAfter = 1000.0f;
  settings.rewardedAdUnitId = "ca-app-pub-1234567890123456/1234567890";
  engine::AdsSystem ads(settings);
  f->Start();
  Draw();
  EXPECT_EQ(LitIn({0.0f, 0.0f, 128.0f, 128.0f}, true), 0);  // nothing shows yet

  ads.Rewarded().Show([](engine::RewardedAdOutcome) {});
  // The number of updates is bounded, so an ad that never starts fails the assertion below instead
  // of hanging the test.
  for (int i = 0; i < 3 && ads.Rewarded().CurrentPhase() != engine::RewardedAdSimulator::Phase::Showing; ++i)
    ads.Update();
  ASSERT_EQ(ads.Rewarded().CurrentPhase(), engine::RewardedAdSimulator::Phase::Showing);
  // The raw red byte is compared because the panel may be darker than the 40 that Lit requires.
  const auto red = [&](int x, int y) { return pixels[(static_cast<std::size_t>(y) * SIZE + x) * 4]; };
  Draw();
  EXPECT_GT(red(4, 120), 15);   // the dark panel over everything
  EXPECT_LT(red(100, 48), 60);  // no skip button

  // Nothing calls ads.Update() after this, so the changed setting alone has to bring up the button
  // in the next Draw, at the same pixel that was dark before.
  ads.Settings().rewardedSkippableAfter = 0.0f;
  ASSERT_TRUE(ads.Rewarded().CanSkip());
  Draw();
  EXPECT_GT(red(100, 48), 180);
  ads.Rewarded().CancelAll();
}

// Shapes and text of one size share one draw: only a change of glyph atlas (another size) starts another,
// and the picture is what drawing them one by one would paint (later ones over earlier ones).
TEST_F(GlUiOverlayTest, ShapesAndTextOfOneSizeAreDrawnInOneCallAndPaintInTheirOrder) {
  // Squares and labels alternate, so starting a draw at each change between shape and text would
  // cost 13 calls with the cover. The columns are 20 apart and 18 wide, the last ending at 118, so
  // only the cover overlaps anything.
  for (int i = 0; i < 6; ++i) {
    auto* image = Element("Square", canvas, {static_cast<float>(i * 20), 0.0f, 18.0f, 18.0f})
                      ->AddComponent<engine::Image>();
    image->color = {0.0f, 0.0f, 1.0f, 1.0f};
    auto* label = Element("Label", canvas, {static_cast<float>(i * 20), 30.0f, 18.0f, 18.0f})
                      ->AddComponent<engine::Text>();
    label->text = "W";
    label->fontSize = 14;
  }
  auto* cover = Element("Cover", canvas, {0.0f, 0.0f, 18.0f, 18.0f})->AddComponent<engine::Image>();
  cover->color = {1.0f, 0.0f, 0.0f, 1.0f};  // drawn after the first square, so over it
  f->Start();
  Draw();
  EXPECT_EQ(s_ui->LastDrawCalls(), 1);
  // Pixel (9, 9) is the middle of the first square: high red with low blue shows that the cover
  // was painted over it, not under or mixed with it.
  const std::size_t i = (static_cast<std::size_t>(9) * SIZE + 9) * 4;
  EXPECT_GT(pixels[i], 200);
  EXPECT_LT(pixels[i + 2], 40);
  EXPECT_GT(LitIn({0.0f, 30.0f, 120.0f, 18.0f}, true), 12);  // the labels show

  auto* bigger = Element("Big", canvas, {0.0f, 60.0f, 100.0f, 40.0f})->AddComponent<engine::Text>();
  bigger->text = "W";
  bigger->fontSize = 30;
  // Created after the larger text, this shape must stay in that text's run; going back to the
  // first atlas would make a third call.
  Element("After", canvas, {0.0f, 100.0f, 10.0f, 10.0f})->AddComponent<engine::Image>();
  Draw();
  EXPECT_EQ(s_ui->LastDrawCalls(), 2);  // the second atlas, and the shape after it joins its run
}

// The overlay draws the list its source hands over, at the framebuffer's size, and reads no canvas itself.
TEST_F(GlUiOverlayTest, WhatIsDrawnIsTheListTheFrameSourceHandsOver) {
  Element("Canvas image", canvas, {0.0f, 0.0f, 40.0f, 40.0f})->AddComponent<engine::Image>();
  f->Start();
  engine::Vector2 asked{0.0f, 0.0f};
  // The lambda holds a reference to a local, while the overlay outlives this test. The source must
  // be replaced before the function returns, or a later Draw would write to a dead variable.
  s_ui->SetFrameSource([&asked](engine::UIDrawList& list, engine::Vector2 screen) {
    asked = screen;
    list.Shape({80.0f, 80.0f, 20.0f, 20.0f}, engine::Color::White(), engine::UIDrawShape::Rectangle, 0.0f);
  });
  Draw();
  EXPECT_EQ(asked, engine::Vector2(static_cast<float>(SIZE), static_cast<float>(SIZE)));
  EXPECT_TRUE(Lit(90, 90));
  EXPECT_FALSE(Lit(20, 20));  // the canvas is not in the handed list

  // An empty source is allowed and draws nothing, leaving just the cleared black window.
  s_ui->SetFrameSource(nullptr);
  Draw();
  EXPECT_EQ(LitIn({0.0f, 0.0f, static_cast<float>(SIZE), static_cast<float>(SIZE)}, true), 0);
  // This also restores the source that SetUpTestSuite installed once for all tests. The checks
  // before it are EXPECTs, which do not end the test, so a failed one cannot skip it.
  s_ui->SetFrameSource(&engine::UISystem::BuildFrame);
  Draw();
  EXPECT_TRUE(Lit(20, 20));
  EXPECT_FALSE(Lit(90, 90));
}

}  // namespace
