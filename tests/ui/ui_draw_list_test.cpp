// The frame's UI draw list as the renderer receives it: canvases by sort order, what is hidden left out,
// tints and turns applied, and the ads' overlays after the canvases while their system is the current one.
#include "engine/draw/ui_draw_list.h"

#include <gtest/gtest.h>

#include "engine/ads/ads_system.h"
#include "engine/core/rotation.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "tests/ui/ui_test_support.h"

namespace {

using engine::UIDrawCommand;

class UIDrawListTest : public ::testing::Test {
 protected:
  ui_test::UiWorld world{{400.0f, 300.0f}};
  testing_support::EngineFixture f;
  engine::Scene& scene = f.NewScene();
  engine::UIDrawList list;

  engine::Image* AddImage(engine::SceneObject* parent, const char* name, float x, engine::Color color) {
    auto* image =
        ui_test::MakeElement(scene, name, parent, x, 10.0f, 50.0f, 20.0f)->AddComponent<engine::Image>();
    image->color = color;
    return image;
  }
  void Build() { engine::UISystem::BuildFrame(list, {400.0f, 300.0f}); }
  // Canvas units are screen pixels here.
  engine::SceneObject* Canvas(const char* name = "Canvas") {
    engine::SceneObject* canvas = ui_test::MakeCanvas(scene, name);
    canvas->GetComponent<engine::Canvas>()->scaleMode = engine::CanvasScaleMode::ConstantPixelSize;
    return canvas;
  }
};

TEST_F(UIDrawListTest, CanvasesGoBySortOrderAndEachDepthFirstWithHiddenThingsLeftOut) {
  engine::SceneObject* top = Canvas("Top");
  top->GetComponent<engine::Canvas>()->sortOrder = 2;
  engine::SceneObject* bottom = Canvas("Bottom");
  AddImage(top, "OverAll", 100.0f, {1, 0, 0, 1});
  engine::Image* parent = AddImage(bottom, "Parent", 10.0f, {0, 1, 0, 1});
  AddImage(&parent->Owner(), "Child", 5.0f, {0, 0, 1, 1});
  AddImage(bottom, "Clear", 200.0f, {1, 1, 1, 0});  // no alpha: nothing to draw
  AddImage(bottom, "Off", 250.0f, {1, 1, 1, 1})->Owner().SetActive(false);
  auto* label =
      ui_test::MakeElement(scene, "Label", bottom, 0.0f, 100.0f, 120.0f, 30.0f)->AddComponent<engine::Text>();
  label->text = "HELLO";
  label->font = "DejaVuSans-Bold";
  f.Start();
  Build();
  const auto& commands = list.Commands();
  ASSERT_EQ(commands.size(), 4u);
  EXPECT_EQ(commands[0].color.g, 1.0f);  // the lower canvas's parent, then its child, then its label
  EXPECT_EQ(commands[1].color.b, 1.0f);
  EXPECT_FLOAT_EQ(commands[1].rect.x, 15.0f);  // the child is placed from its parent's corner
  ASSERT_EQ(commands[2].kind, UIDrawCommand::Kind::Text);
  EXPECT_EQ(list.TextOf(commands[2]), "HELLO");
  EXPECT_TRUE(commands[2].bold);
  EXPECT_EQ(commands[3].color.r, 1.0f);  // the higher sort order paints last

  Build();  // refilled, not appended to
  EXPECT_EQ(list.Commands().size(), 4u);
}

TEST_F(UIDrawListTest, OnlyAFontNamedBoldDrawsBold) {
  engine::SceneObject* canvas = Canvas("Fonts");
  const std::pair<const char*, bool> cases[] = {{"bold", true}, {"Gold", false}, {"default", false}};
  for (const auto& [font, bold] : cases) {
    auto* label =
        ui_test::MakeElement(scene, font, canvas, 0.0f, 0.0f, 120.0f, 30.0f)->AddComponent<engine::Text>();
    label->text = "A";
    label->font = font;
  }
  f.Start();
  Build();
  const auto& commands = list.Commands();
  ASSERT_EQ(commands.size(), std::size(cases));
  for (size_t i = 0; i < commands.size(); ++i) EXPECT_EQ(commands[i].bold, cases[i].second) << cases[i].first;
}

// What is painted last at a point takes the pointer there: canvases of equal order stack in the order
// they were enabled, for drawing and hit-testing alike, however their orders change.
TEST_F(UIDrawListTest, TheCanvasPaintedOnTopIsTheOneThePointerHits) {
  const char* names[] = {"A", "B", "C"};
  engine::Canvas* canvases[3];
  for (int i = 0; i < 3; ++i) {
    engine::SceneObject* canvas = Canvas(names[i]);
    canvases[i] = canvas->GetComponent<engine::Canvas>();
    AddImage(canvas, names[i], 10.0f, {static_cast<float>(i), 1, 1, 1});
  }
  f.Start();
  const int orders[][3] = {{0, 0, 0}, {0, 1, 0}, {2, 1, 0}, {1, 0, 1}};
  for (const auto& order : orders) {
    for (int i = 0; i < 3; ++i) canvases[i]->sortOrder = order[i];
    Build();
    ASSERT_EQ(list.Commands().size(), 3u);
    const int painted = static_cast<int>(list.Commands().back().color.r);
    const engine::SceneObject* hit = world.ui.Raycast({20.0f, 20.0f});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->Name(), names[painted]) << order[0] << order[1] << order[2];
  }
}

TEST_F(UIDrawListTest, AButtonsTintAndAParentsTurnReachTheCommands) {
  engine::SceneObject* canvas = Canvas();
  engine::Image* image = AddImage(canvas, "Button", 100.0f, {1, 1, 1, 1});
  auto* button = image->Owner().AddComponent<engine::Button>();
  button->interactable = false;  // disabled: half alpha and a grey tint
  image->GetTransform().LocalRotation(engine::Rotation::AngleAxis(90.0f, engine::VectorForward));
  f.Start();
  Build();
  ASSERT_EQ(list.Commands().size(), 1u);
  const UIDrawCommand& c = list.Commands()[0];
  const engine::Color tint = button->CurrentTint();
  EXPECT_FLOAT_EQ(c.color.r, tint.r);
  EXPECT_FLOAT_EQ(c.color.a, tint.a);
  EXPECT_NEAR(c.turn.sin, 1.0f, 1e-5f);
  // Turned about its pivot (the lower-left corner here), the far corner goes up and left of it.
  const engine::Vector2 corner = c.turn.Apply(c.rect.Max());
  EXPECT_NEAR(corner.x, 100.0f - 20.0f, 1e-3f);
  EXPECT_NEAR(corner.y, 10.0f + 50.0f, 1e-3f);
}

TEST_F(UIDrawListTest, TheAdsPaintAfterTheCanvasesOnlyWhileTheirSystemIsTheCurrentOne) {
  AddImage(Canvas(), "Image", 10.0f, {0, 1, 0, 1});
  engine::AdsSettings settings;
  settings.loadLatency = 0.0f;
  settings.fillRate = 1.0f;
  settings.rewardedAdUnitId = "ca-app-pub-1234567890123456/1234567890";
  engine::AdsSystem ads(settings);
  f.Start();
  ads.Rewarded().Show([](engine::RewardedAdOutcome) {});
  for (int i = 0; i < 3 && ads.Rewarded().CurrentPhase() != engine::RewardedAdSimulator::Phase::Showing; ++i)
    ads.Update();
  ASSERT_EQ(ads.Rewarded().CurrentPhase(), engine::RewardedAdSimulator::Phase::Showing);
  Build();
  ASSERT_GE(list.Commands().size(), 3u);
  EXPECT_EQ(list.Commands()[0].color.g, 1.0f);
  const UIDrawCommand& panel = list.Commands()[1];
  EXPECT_EQ(panel.rect, (engine::UIRect{0.0f, 0.0f, 400.0f, 300.0f}));  // the ad covers the screen
  EXPECT_EQ(list.TextOf(list.Commands()[2]), "Rewarded ad");
  {
    engine::AdsSystem newer;  // another system is current now: the first one's ad is not its to show
    Build();
    EXPECT_EQ(list.Commands().size(), 1u);
  }
  Build();
  EXPECT_GE(list.Commands().size(), 3u);
  ads.Rewarded().CancelAll();
}

}  // namespace
