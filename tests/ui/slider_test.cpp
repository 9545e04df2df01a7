// Sliders: clamping and rounding on write, notification only on change, the fill following the value.
#include "engine/ui/slider.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "tests/ui/ui_test_support.h"

using engine::Slider;

namespace {
// Builds a slider with a maximum of 10 on a 400 by 40 plate and records, at each notification, the
// value and where the fill's right anchor stood at that moment. The tests write values or send
// pointer events, then compare both recordings, so the order and number of notifications count as
// much as the values. The listener captures this, so a gauge must stay where it was built while
// its slider can notify.
struct Gauge {
  explicit Gauge(testing_support::EngineFixture& f) {
    engine::Scene& scene = f.NewScene();
    engine::SceneObject* o =
        ui_test::MakeElement(scene, "Fuel", ui_test::MakeCanvas(scene), 100, 100, 400, 40);
    o->AddComponent<engine::Image>();
    slider = o->AddComponent<Slider>();
    fill = ui_test::MakeElement(scene, "Fill", o, 0, 0, 0, 0)->GetComponent<engine::RectTransform>();
    fill->anchorMin = {0.0f, 0.0f};
    fill->anchorMax = {1.0f, 1.0f};
    slider->fillRect = fill;
    slider->MaxValue(10.0f);
    f.Start();
    slider->onValueChanged.AddListener([this](const engine::Value& v) {
      heard.push_back(std::get<float>(v));
      fillSeen.push_back(fill->anchorMax.x);
    });
  }
  Slider* slider;
  engine::RectTransform* fill;
  std::vector<float> heard;
  std::vector<float> fillSeen;
};
}  // namespace

TEST(Slider, ClampsOnWriteAndNotifiesOnlyWhenTheValueChanges) {
  ui_test::UiWorld world;
  testing_support::EngineFixture f;
  Gauge g(f);
  Slider& s = *g.slider;
  // Six writes give three notifications: the second 5 changes nothing, 12 and 13 both clamp to 10,
  // and -1 already clamps to 0 before 0 is written.
  for (float v : {5.0f, 5.0f, 12.0f, 13.0f, -1.0f, 0.0f}) s.Value(v);
  EXPECT_EQ(g.heard, (std::vector<float>{5.0f, 10.0f, 0.0f}));
  EXPECT_EQ(g.fillSeen, (std::vector<float>{0.5f, 1.0f, 0.0f})) << "the fill moves before handlers run";
  EXPECT_EQ(g.fill->anchorMin.x, 0.0f);
  EXPECT_EQ(g.fill->anchorMax.y, 1.0f) << "the other axis stays as the scene set it";

  s.SetValueWithoutNotify(8.0f);
  EXPECT_EQ(s.Value(), 8.0f);
  EXPECT_FLOAT_EQ(g.fill->anchorMax.x, 0.8f);
  EXPECT_EQ(g.heard.size(), 3u);

  // The silent write left the value at 8, so this clamp to 6 is a real change and is notified.
  s.MaxValue(6.0f);
  EXPECT_EQ(s.Value(), 6.0f) << "a narrower range clamps the value again";
  s.WholeNumbers(true);
  s.Value(2.6f);
  EXPECT_EQ(s.Value(), 3.0f);
  EXPECT_EQ(g.heard, (std::vector<float>{5.0f, 10.0f, 0.0f, 6.0f, 3.0f}));
}

TEST(Slider, PointerSetsTheValueAcrossItsRectangleWhileInteractable) {
  ui_test::UiWorld world;
  testing_support::EngineFixture f;
  Gauge g(f);
  // The plate spans x 100 to 500, so 200 is a quarter of the way along and gives 2.5. 900 lies
  // past the right edge and clamps to 10, and the release there adds nothing.
  world.ui.PointerDown(0, {200, 120});
  world.ui.PointerMove(0, {900, 120});
  world.ui.PointerUp(0, {900, 120});
  EXPECT_EQ(g.heard, (std::vector<float>{2.5f, 10.0f}));
  g.slider->interactable = false;
  // The left edge would give 0, so an unchanged 10 shows that the press was ignored.
  world.ui.PointerDown(0, {100, 120});
  EXPECT_EQ(g.slider->Value(), 10.0f);
}
