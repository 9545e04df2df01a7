// Pointer routing: hits through groups, interactable rules, clicks, drags and several pointers at once.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/i_drag_handler.h"
#include "engine/ui/i_pointer_down_handler.h"
#include "engine/ui/i_pointer_up_handler.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_group.h"
#include "tests/ui/ui_test_support.h"

using engine::Vector2;

namespace {

// A touch pad like the joystick's: it takes down, up and drag and records them.
class Pad : public engine::Component,
            public engine::IPointerDownHandler,
            public engine::IPointerUpHandler,
            public engine::IDragHandler {
 public:
  // The log is borrowed, so the caller's vector has to exist whenever an event arrives.
  explicit Pad(std::vector<std::string>* log) : _log(log) {}
  void OnPointerDown(const engine::PointerEventData& e) override { Note("down", e); }
  void OnPointerUp(const engine::PointerEventData& e) override { Note("up", e); }
  void OnDrag(const engine::PointerEventData& e) override { Note("drag", e); }

 private:
  // Writes one line per event, such as "drag 0 at 130,60 from 100,100 by 30,-40": pointer id,
  // position, where the press began, and the movement. Coordinates are cut to integers, so the
  // test uses whole numbers to keep the text exact.
  void Note(const char* what, const engine::PointerEventData& e) {
    auto n = [](float v) { return std::to_string(static_cast<int>(v)); };
    _log->push_back(std::string(what) + " " + std::to_string(e.pointerId) + " at " + n(e.position.x) + "," +
                    n(e.position.y) + " from " + n(e.pressPosition.x) + "," + n(e.pressPosition.y) + " by " +
                    n(e.delta.x) + "," + n(e.delta.y));
  }
  std::vector<std::string>* _log;
};

// A canvas with a button (100,100 200x100) and, as a later sibling over the whole screen, an overlay.
struct Menu {
  explicit Menu(testing_support::EngineFixture& f) {
    engine::Scene& scene = f.NewScene();
    canvas = ui_test::MakeCanvas(scene);
    engine::SceneObject* b = ui_test::MakeElement(scene, "Play", canvas, 100, 100, 200, 100);
    b->AddComponent<engine::Image>();
    button = b->AddComponent<engine::Button>();
    // The label covers the whole button, so a ray at the button meets the text first and the press
    // has to find its way up to the parent.
    engine::SceneObject* label = ui_test::MakeElement(scene, "Label", b, 0, 0, 200, 100);
    label->AddComponent<engine::Text>()->text = "Play";
    overlayObject = ui_test::MakeElement(scene, "Overlay", canvas, 0, 0, 1280, 720);
    overlay = overlayObject->AddComponent<engine::Image>();
    overlayGroup = overlayObject->AddComponent<engine::UIGroup>();
    f.Start();
    // The closure counts through this, so a Menu must not be copied or moved once it is built.
    button->onClick.AddListener([this](const engine::Value&) { ++clicks; });
  }
  engine::SceneObject* canvas;
  engine::Button* button;
  engine::SceneObject* overlayObject;
  engine::Image* overlay;
  engine::UIGroup* overlayGroup;
  int clicks = 0;
};

// The button spans x 100 to 300 and y 100 to 200. The first point is its centre; the second misses
// it but would still fall on the full-screen overlay when that is active.
const Vector2 ON_BUTTON{200.0f, 150.0f};
const Vector2 OFF_BUTTON{600.0f, 500.0f};

}  // namespace

// Each row changes one condition around the same tap, so a wrong count points to a single rule.
// The rows about the button itself hide the overlay, so that nothing else can stop the tap.
TEST(UIPointer, TapsReachTheButtonOnlyThroughWhatLetsRaysPassAndOnlyWhenInteractable) {
  struct Case {
    const char* what;
    bool overlayActive, overlayBlocks, overlayRaycastTarget, buttonInteractable, groupOnButtonInteractable;
    int clicks;
  };
  const Case cases[] = {
      {"no overlay", false, true, true, true, true, 1},
      {"overlay group not blocking raycasts", true, false, true, true, true, 1},
      {"overlay graphic not a raycast target", true, true, false, true, true, 1},
      {"overlay blocking", true, true, true, true, true, 0},
      {"button not interactable", false, true, true, false, true, 0},
      {"group above the button not interactable", false, true, true, true, false, 0},
  };
  for (const Case& c : cases) {
    // A new world, fixture and menu for each row keep pointer state and the click count from
    // carrying over.
    ui_test::UiWorld world;
    testing_support::EngineFixture f;
    Menu m(f);
    m.overlayObject->SetActive(c.overlayActive);
    m.overlayGroup->blocksRaycasts = c.overlayBlocks;
    m.overlay->raycastTarget = c.overlayRaycastTarget;
    m.button->interactable = c.buttonInteractable;
    // The group goes on the canvas, an ancestor of the button, so its flag can reach the button
    // only by inheritance.
    m.canvas->AddComponent<engine::UIGroup>()->interactable = c.groupOnButtonInteractable;
    world.ui.Tap(0, ON_BUTTON);
    EXPECT_EQ(m.clicks, c.clicks) << c.what;
    // Exactly one more click is expected even in the rows where the tap was refused, because the
    // interactable rules guard the pointer and not this call.
    m.button->Click();
    EXPECT_EQ(m.clicks, c.clicks + 1) << c.what << ": Click() from code always runs";
  }
}

// Runs press and release pairs on one pointer with the overlay hidden. The click count carries on
// from step to step, so each expectation also shows that the steps before it added nothing late.
TEST(UIPointer, AClickNeedsDownAndUpOnTheSameElementAndALabelPassesItToItsButton) {
  ui_test::UiWorld world;
  testing_support::EngineFixture f;
  Menu m(f);
  m.overlayObject->SetActive(false);
  auto* button = m.button;
  EXPECT_EQ(world.ui.Raycast(ON_BUTTON)->Name(), "Label") << "the child is on top";

  world.ui.PointerDown(3, ON_BUTTON);
  // The ray hit the label, yet it is the button that becomes pressed.
  EXPECT_EQ(button->State(), engine::SelectionState::Pressed);
  world.ui.PointerMove(3, OFF_BUTTON);
  world.ui.PointerUp(3, OFF_BUTTON);
  EXPECT_EQ(m.clicks, 0) << "released elsewhere";
  EXPECT_EQ(button->State(), engine::SelectionState::Normal);

  world.ui.PointerDown(3, OFF_BUTTON);
  world.ui.PointerUp(3, ON_BUTTON);
  EXPECT_EQ(m.clicks, 0) << "pressed elsewhere";

  world.ui.PointerDown(3, ON_BUTTON);
  // This moves to (220, 150), which is still well inside the button.
  world.ui.PointerMove(3, ON_BUTTON + Vector2(20.0f, 0.0f));
  world.ui.PointerUp(3, ON_BUTTON + Vector2(20.0f, 0.0f));
  EXPECT_EQ(m.clicks, 1) << "moving within the button still clicks";

  // Pointer 3 was released just above, so this second up has no press to complete.
  world.ui.PointerUp(3, ON_BUTTON);
  EXPECT_EQ(m.clicks, 1) << "an up without a down does nothing";
}

// One pointer drags on a pad while a second clicks a button and a third presses where a higher
// canvas covers the pad. The pad's log must hold only the first pointer's events, with every
// position, press point and movement exact.
TEST(UIPointer, HandlersGetDownDragAndUpPerPointerWhileAnotherPointerClicks) {
  ui_test::UiWorld world;
  testing_support::EngineFixture f;
  std::vector<std::string> log;
  engine::Scene& scene = f.NewScene();
  engine::SceneObject* canvas = ui_test::MakeCanvas(scene);
  engine::SceneObject* area = ui_test::MakeElement(scene, "TouchArea", canvas, 0, 0, 640, 720);
  area->AddComponent<engine::Image>()->color.a = 0.0f;  // invisible, still catches touches
  area->AddComponent<Pad>(&log);
  engine::SceneObject* b = ui_test::MakeElement(scene, "Brake", canvas, 1000, 100, 100, 100);
  b->AddComponent<engine::Image>();
  auto* button = b->AddComponent<engine::Button>();
  // A second canvas above the first, with a panel over part of the pad that lets rays through.
  engine::SceneObject* top = ui_test::MakeCanvas(scene, "Top");
  top->GetComponent<engine::Canvas>()->sortOrder = 1;
  // The hint covers the pad's corner up to (300, 300) on the higher canvas. Without the group flag
  // below, its image would take the press at (100, 100) before the pad.
  engine::SceneObject* hint = ui_test::MakeElement(scene, "Hint", top, 0, 0, 300, 300);
  hint->AddComponent<engine::Image>();
  hint->AddComponent<engine::UIGroup>()->blocksRaycasts = false;
  // The banner has no such group, so it takes presses from y 600 upward, including those above the
  // pad.
  engine::SceneObject* banner = ui_test::MakeElement(scene, "Banner", top, 0, 600, 1280, 120);
  banner->AddComponent<engine::Image>();
  f.Start();
  int clicks = 0;
  button->onClick.AddListener([&](const engine::Value&) { ++clicks; });

  world.ui.PointerDown(0, {100, 100});  // under the see-through hint
  world.ui.PointerDown(1, {1050, 150});
  // Movement is counted from the pointer's last position: from (100, 100) to (130, 60) is 30,-40.
  // The later move to (900, 60) gives 770,0, while the press point stays at 100,100.
  world.ui.PointerMove(0, {130, 60});
  world.ui.PointerUp(1, {1050, 150});
  world.ui.PointerMove(0, {130, 60});  // no movement: no drag
  world.ui.PointerMove(0, {900, 60});  // off the pad: still its drag
  // The pad ends at x 640, but the pointer it took on the press still reports its release there.
  // The movement is 0,0 because the pointer was already at this point.
  world.ui.PointerUp(0, {900, 60});
  world.ui.PointerDown(2, {100, 650});  // the banner of the higher canvas covers the pad here

  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(log, (std::vector<std::string>{
                     "down 0 at 100,100 from 100,100 by 0,0", "drag 0 at 130,60 from 100,100 by 30,-40",
                     "drag 0 at 900,60 from 100,100 by 770,0", "up 0 at 900,60 from 100,100 by 0,0"}));
  EXPECT_EQ(world.ui.Raycast({100, 650})->Name(), "Banner");
  EXPECT_FALSE(world.ui.IsPointerDown(0));
  // Pointer 2 was never released, so it still counts as down although no pad or button took its
  // press.
  EXPECT_TRUE(world.ui.IsPointerDown(2));

  // Only the component is switched off; its object and image stay active, so the press still lands
  // on the touch area. A new pointer id keeps this apart from the earlier presses.
  area->GetComponent<Pad>()->Enabled(false);
  log.clear();
  world.ui.PointerDown(4, {100, 100});
  world.ui.PointerUp(4, {100, 100});
  EXPECT_TRUE(log.empty()) << "a disabled handler hears nothing";
}
