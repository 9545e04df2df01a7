// The inspector without GL: the object tree, moving the selection, and editing through the registry.
#include "game/inspector_overlay.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/gl/overlay_painter.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/sample_component.h"

namespace {

using engine::Key;
using game::InspectorOverlay;
using Json = nlohmann::json;

// Rig/Arm/Hand (the player, with a Sample), Rig/Leg, and an inactive Lamp.
class Inspector : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterSample();
    engine::Scene& scene = _fixture.NewScene();
    _rig = scene.CreateObject("Rig");
    _arm = scene.CreateObject("Arm", _rig);
    _hand = scene.CreateObject("Hand", _arm);
    // This tag is why the inspector opens with Hand selected.
    _hand->Tag("Player");
    _sample = _hand->AddComponent<testing_support::Sample>();
    _leg = scene.CreateObject("Leg", _rig);
    // A reference to another object, which the fields pane shows as the path /Rig/Leg.
    _sample->target = _leg;
    _lamp = scene.CreateObject("Lamp");
    _lamp->SetActive(false);
    _fixture.Start();
    _inspector.Visible(true);
    _inspector.SetEditListener([this](const Json& step) { _edits.push_back(step); });
    // Refresh builds the rows from the scene, so it comes after the objects exist; tests call it
    // again after changing the scene behind the inspector's back.
    _inspector.Refresh(&_fixture.Active());
  }

  // Writes one leading space per level of depth, so Hand at depth 2 becomes "  Hand" and a test
  // can compare the tree's shape and labels at once.
  std::vector<std::string> Rows() const {
    std::vector<std::string> out;
    for (const auto& r : _inspector.Tree())
      out.push_back(std::string(static_cast<std::size_t>(r.depth), ' ') + r.label);
    return out;
  }

  // Puts the fields cursor on the row with this label (the first one after the Sample header).
  void CursorTo(const std::string& label) {
    // Up and Down move the tree's selection unless the fields pane has the focus, so Tab comes
    // first.
    if (_inspector.Focus() != InspectorOverlay::Pane::Fields) _inspector.HandleKey(Key::Tab, false);
    int target = -1;
    bool inSample = false;
    const auto& fields = _inspector.Fields();
    for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
      const auto& f = fields[static_cast<std::size_t>(i)];
      // Each component header sets this anew, so a label that other components share, such as
      // "enabled", is matched only inside Sample.
      if (f.kind == InspectorOverlay::RowKind::Component) inSample = f.label == "Sample";
      if (inSample && f.label == label && target < 0) target = i;
    }
    // A failed ASSERT leaves only this helper; the calling test runs on with the cursor where it
    // was.
    ASSERT_GE(target, 0) << label;
    while (_inspector.FieldCursor() < target) _inspector.HandleKey(Key::Down, false);
    while (_inspector.FieldCursor() > target) _inspector.HandleKey(Key::Up, false);
  }

  // Moves the cursor as a side effect, then reads the row's text as the inspector holds it, not
  // the component itself.
  std::string Value(const std::string& label) {
    CursorTo(label);
    return _inspector.Fields()[static_cast<std::size_t>(_inspector.FieldCursor())].value;
  }

  // Declared before _inspector and so destroyed after it, since the edit listener writes into this
  // list.
  std::vector<Json> _edits;
  testing_support::EngineFixture _fixture;
  InspectorOverlay _inspector;
  // These pointers do not own their objects; the scene does. After engine::Destroy they may be
  // compared but not followed.
  engine::SceneObject* _rig = nullptr;
  engine::SceneObject* _arm = nullptr;
  engine::SceneObject* _hand = nullptr;
  engine::SceneObject* _leg = nullptr;
  engine::SceneObject* _lamp = nullptr;
  testing_support::Sample* _sample = nullptr;
};

TEST_F(Inspector, OpensOnThePlayerWithItsAncestorsUnfoldedAndFoldsWithTheArrows) {
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Rig", " Arm", "  Hand", " Leg", "Lamp  (inactive)"}));
  EXPECT_EQ(_inspector.SelectedObject(), _hand);

  _inspector.HandleKey(Key::Left, false);  // a leaf: to its parent
  EXPECT_EQ(_inspector.SelectedObject(), _arm);
  _inspector.HandleKey(Key::Left, false);  // unfolded: fold
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Rig", " Arm", " Leg", "Lamp  (inactive)"}));
  // From Arm at row 1 the presses reach Leg at row 2 and Lamp at row 3; the third has nowhere to
  // go.
  _inspector.HandleKey(Key::Down, false);
  _inspector.HandleKey(Key::Down, false);
  _inspector.HandleKey(Key::Down, false);  // stops at the last row
  EXPECT_EQ(_inspector.SelectedObject(), _lamp);
  _inspector.HandleKey(Key::PageUp, false);
  EXPECT_EQ(_inspector.SelectedObject(), _rig);
  _inspector.HandleKey(Key::Left, false);  // fold the root
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Rig", "Lamp  (inactive)"}));
  // Unfolding Rig shows Arm still folded, without Hand: each object keeps its own fold state while
  // an ancestor hides it.
  _inspector.HandleKey(Key::Right, false);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Rig", " Arm", " Leg", "Lamp  (inactive)"}));
}

TEST_F(Inspector, TheSelectionFollowsItsObjectAndSurvivesItsDestruction) {
  _inspector.HandleKey(Key::Down, false);
  ASSERT_EQ(_inspector.SelectedObject(), _leg);
  engine::Destroy(_hand);  // the rows above the selection shrink
  _fixture.Step();
  _inspector.Refresh(&_fixture.Active());
  EXPECT_EQ(_inspector.SelectedObject(), _leg);
  // Leg moved from row 3 to row 2 when Hand went, so the selection is held by object and the row
  // is worked out again.
  EXPECT_EQ(_inspector.SelectedRow(), 2);

  // With its object gone, the selection falls back to the row number: row 2 of Rig, Arm, Lamp is
  // Lamp.
  engine::Destroy(_leg);
  _fixture.Step();
  _inspector.Refresh(&_fixture.Active());
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Rig", " Arm", "Lamp  (inactive)"}));
  EXPECT_EQ(_inspector.SelectedObject(), _lamp);  // the row it had, clamped
}

TEST_F(Inspector, ShowsLiveValuesWithReferencesAsPaths) {
  const auto& fields = _inspector.Fields();
  ASSERT_FALSE(fields.empty());
  EXPECT_EQ(fields[0].label, "Transform");
  EXPECT_EQ(Value("count"), "3");
  EXPECT_EQ(Value("target"), "/Rig/Leg");
  EXPECT_EQ(Value("mode"), "Calm");
  // Written straight to the component, so the new value reaches the rows through the Refresh that
  // follows.
  _sample->count = 8;
  _inspector.Refresh(&_fixture.Active());
  EXPECT_EQ(Value("count"), "8");
}

// Drives each kind of editable field by keys and checks the component itself, then checks the
// steps the edit listener received.
TEST_F(Inspector, BooleansToggleAndNumbersStepThroughTheFieldsOwnReaders) {
  CursorTo("count");
  _inspector.HandleKey(Key::Equals, false);
  _inspector.HandleKey(Key::Equals, true);  // Shift: ten steps
  _inspector.HandleKey(Key::Minus, false);
  // Starting from 3: one step gives 4, ten more give 14, and one back gives 13.
  EXPECT_EQ(_sample->count, 13);
  CursorTo("speed");
  _inspector.HandleKey(Key::Equals, false);
  EXPECT_FLOAT_EQ(_sample->speed, 1.6f);
  CursorTo("loud");
  _inspector.HandleKey(Key::Return, false);
  EXPECT_TRUE(_sample->loud);
  CursorTo("Level");  // a property with a setter
  _inspector.HandleKey(Key::Minus, false);
  EXPECT_FLOAT_EQ(_sample->Level(), 0.15f);
  CursorTo("enabled");
  _inspector.HandleKey(Key::Return, false);
  EXPECT_FALSE(_sample->Enabled());

  // Read-only, or neither a boolean nor a number: left alone.
  const int edits = static_cast<int>(_edits.size());
  // One row for each reason to refuse an edit; the unchanged number of edits shows that the
  // listener was not called either.
  for (const char* label : {"Doubled", "label", "offset", "target"}) {
    CursorTo(label);
    _inspector.HandleKey(Key::Equals, false);
    _inspector.HandleKey(Key::Return, false);
  }
  EXPECT_EQ(_sample->label, "none");
  EXPECT_EQ(static_cast<int>(_edits.size()), edits);

  // Each edit as the script step that makes it.
  ASSERT_EQ(_edits.size(), 7u);
  // The step carries the resulting value, 4, and not the change of one. The seven edits are three
  // of count, then speed, loud, Level and enabled.
  EXPECT_EQ(_edits[0],
            Json::parse(R"({"do": "set", "path": "/Rig/Arm/Hand#Sample", "field": "count", "value": 4})"));
  EXPECT_EQ(_edits[5]["field"], "Level");
  EXPECT_EQ(_edits[6], Json::parse(R"({"do": "enable", "path": "/Rig/Arm/Hand#Sample", "enabled": false})"));
}

// HandleKey returns whether the inspector took the key. Once closed it refuses even Down, and the
// selection stays on Hand.
TEST_F(Inspector, AClosedInspectorTakesNoKeysAndAnOpenOneOnlyItsOwn) {
  EXPECT_FALSE(_inspector.HandleKey(Key::W, false));
  EXPECT_FALSE(InspectorOverlay::IsInspectorKey(Key::Space));
  _inspector.Visible(false);
  EXPECT_FALSE(_inspector.HandleKey(Key::Down, false));
  EXPECT_EQ(_inspector.SelectedObject(), _hand);
}

// What the panel paints: both panes' text, the selection among it.
class TextPainter : public engine::OverlayPainter {
 public:
  void FillRect(const engine::UIRect&, const engine::Color&) override { ++rects; }
  void DrawText(std::string_view text, float, float, float, const engine::Color&, float) override {
    // Copied into a string, because a string_view does not keep its text alive after the call.
    texts.emplace_back(text);
  }
  int rects = 0;
  std::vector<std::string> texts;
};

TEST_F(Inspector, PaintsBothPanesOnlyWhileOpen) {
  TextPainter painter;
  _inspector.Paint(painter, 1280, 720);
  // "Hand" comes from the tree pane and "/Rig/Leg" from the fields pane, so finding both shows
  // that both were painted. The match is exact, so the tree's label must be drawn without leading
  // spaces.
  EXPECT_NE(std::find(painter.texts.begin(), painter.texts.end(), "Hand"), painter.texts.end());
  EXPECT_NE(std::find(painter.texts.begin(), painter.texts.end(), "/Rig/Leg"), painter.texts.end());
  EXPECT_GE(painter.rects, 3);  // two panes and the selection

  // A fresh painter, so that the zero counts belong to the closed inspector alone.
  TextPainter closed;
  _inspector.Visible(false);
  _inspector.Paint(closed, 1280, 720);
  EXPECT_TRUE(closed.texts.empty());
  EXPECT_EQ(closed.rects, 0);
}

}  // namespace
