// Toggles: exclusive groups notifying every change, switch-off rules, silent writes, taps, and the check
// mark.
#include "engine/ui/toggle.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "engine/ui/toggle_group.h"
#include "tests/ui/ui_test_support.h"

using engine::Toggle;

namespace {

// Sets up three toggles in one group, each with a plate to tap and a check mark as its graphic,
// and logs every notification by toggle name. The tests change toggles by IsOn, by silent writes,
// by taps or through the group, then compare the log or the marks' enabled flags. The first toggle
// is on before the scene starts and the third is inactive, so both stored state and hidden members
// are covered. The log belongs to the caller and has to outlive any notification.
struct Modes {
  explicit Modes(testing_support::EngineFixture& f, std::vector<std::string>* log) {
    engine::Scene& scene = f.NewScene();
    engine::SceneObject* canvas = ui_test::MakeCanvas(scene);
    group = canvas->AddComponent<engine::ToggleGroup>();
    const char* names[] = {"Classic", "Mouse", "Casual"};
    for (int i = 0; i < 3; ++i) {
      // The plates begin at x 100, 300 and 500 and are 100 wide, so the taps at (350, 150) in the
      // tests land in the middle of the Mouse plate.
      engine::SceneObject* o =
          ui_test::MakeElement(scene, names[i], canvas, 100.0f + 200.0f * i, 100, 100, 100);
      o->AddComponent<engine::Image>();
      toggles[i] = o->AddComponent<Toggle>();
      toggles[i]->group = group;
      // A check mark inside the plate, enabled the wrong way round so only the toggle can put it right.
      engine::SceneObject* mark =
          ui_test::MakeElement(scene, std::string(names[i]) + "Mark", o, 10, 40, 20, 20);
      marks[i] = mark->AddComponent<engine::Image>();
      marks[i]->raycastTarget = false;
      marks[i]->Enabled(i != 0);
      toggles[i]->graphic = marks[i];
    }
    toggles[0]->IsOn(true);  // before the scene is live: stored, nobody told
    // The casual toggle sits on a hidden panel: still a member of the group.
    toggles[2]->Owner().SetActive(false);
    f.Start();
    for (int i = 0; i < 3; ++i) {
      // The listeners are added only after the start, so setup leaves the log empty. Each closure
      // keeps its own copy of the name because the loop variable is gone by the time it runs.
      toggles[i]->onValueChanged.AddListener([log, name = std::string(names[i])](const engine::Value& v) {
        log->push_back(name + (std::get<bool>(v) ? " on" : " off"));
      });
    }
  }
  engine::ToggleGroup* group;
  Toggle* toggles[3];
  engine::Image* marks[3];
};

}  // namespace

TEST(Toggle, SwitchingOneOnSwitchesTheOthersOffAndNotifiesThemFirst) {
  ui_test::UiWorld world;
  std::vector<std::string> log;
  testing_support::EngineFixture f;
  Modes m(f, &log);
  // This copies the array of pointers, not the toggles, so the three names refer to the same
  // components the fixture holds.
  auto [classic, mouse, casual] = m.toggles;
  EXPECT_TRUE(log.empty());

  mouse->IsOn(true);
  EXPECT_EQ(log, (std::vector<std::string>{"Classic off", "Mouse on"}));
  casual->IsOn(true);
  EXPECT_FALSE(mouse->IsOn()) << "an inactive member switches the others off too";
  mouse->IsOn(true);
  // The log still holds the first two entries. The hidden Casual toggle is told about both its
  // changes, and in each pair the toggle going off comes before the one going on.
  EXPECT_EQ(log, (std::vector<std::string>{"Classic off", "Mouse on", "Mouse off", "Casual on", "Casual off",
                                           "Mouse on"}));
  log.clear();

  mouse->IsOn(true);
  mouse->IsOn(false);
  EXPECT_TRUE(mouse->IsOn()) << "the last one on stays on without allowSwitchOff";
  world.ui.Tap(0, {350, 150});
  EXPECT_TRUE(mouse->IsOn()) << "by a tap neither";
  EXPECT_TRUE(log.empty()) << "nothing changed, nobody told";

  // Besides checking silence, this leaves Classic on, so that the next tap has a toggle to switch
  // off.
  classic->SetIsOnWithoutNotify(true);
  EXPECT_FALSE(mouse->IsOn());
  EXPECT_TRUE(log.empty()) << "a silent write switches the others off silently";

  world.ui.Tap(0, {350, 150});
  EXPECT_EQ(log, (std::vector<std::string>{"Classic off", "Mouse on"})) << "a tap notifies as IsOn does";

  // With switch-off allowed, the same tap that was refused earlier now clears the last toggle and
  // leaves the group with none on.
  m.group->allowSwitchOff = true;
  world.ui.Tap(0, {350, 150});
  EXPECT_FALSE(mouse->IsOn());
  EXPECT_FALSE(m.group->AnyTogglesOn());

  // Mouse is off and its group would let it go on, so only the interactable flag can hold back
  // this tap.
  mouse->interactable = false;
  world.ui.Tap(0, {350, 150});
  EXPECT_FALSE(mouse->IsOn()) << "a non-interactable toggle ignores taps";
}

TEST(Toggle, WithoutAGroupATapFlipsItBothWays) {
  ui_test::UiWorld world;
  testing_support::EngineFixture f;
  engine::Scene& scene = f.NewScene();
  engine::SceneObject* o = ui_test::MakeElement(scene, "Mute", ui_test::MakeCanvas(scene), 0, 0, 50, 50);
  o->AddComponent<engine::Image>();
  auto* toggle = o->AddComponent<Toggle>();
  f.Start();
  std::vector<bool> heard;
  toggle->onValueChanged.AddListener([&](const engine::Value& v) { heard.push_back(std::get<bool>(v)); });
  // With no group there is no rule about the last toggle on, so the second tap switches it off
  // again and both changes are heard.
  world.ui.Tap(0, {25, 25});
  world.ui.Tap(0, {25, 25});
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST(Toggle, ItsGraphicShowsTheStateFromTheStartThroughEveryKindOfChange) {
  ui_test::UiWorld world;
  std::vector<std::string> log;
  testing_support::EngineFixture f;
  Modes m(f, &log);
  auto [classic, mouse, casual] = m.toggles;
  // This reads each mark's own enabled flag, which can be true even when the panel above it is
  // inactive. That is why Casual's mark can be compared while hidden.
  const auto shown = [&] {
    return std::vector<bool>{m.marks[0]->Enabled(), m.marks[1]->Enabled(), m.marks[2]->Enabled()};
  };
  EXPECT_TRUE(m.marks[0]->Enabled()) << "the start shows the stored state";
  EXPECT_FALSE(m.marks[1]->Enabled());

  // Casual's mark was built enabled and its toggle has neither started nor changed, so the third
  // flag stays true here although the toggle is off.
  world.ui.Tap(0, {350, 150});
  EXPECT_EQ(shown(), (std::vector<bool>{false, true, true}))
      << "the group switched classic off; casual never started";
  casual->IsOn(true);
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, true})) << "a hidden member shows its state too";
  classic->SetIsOnWithoutNotify(true);
  EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}))
      << "silent writes, and the group's silent switching off";
  classic->IsOn(false);
  EXPECT_TRUE(m.marks[0]->Enabled()) << "a refused switch-off leaves the mark on";
  // The group call clears everything although allowSwitchOff was never set in this test; that rule
  // only just refused IsOn(false).
  m.group->SetAllTogglesOff();
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
  mouse->IsOn(true);
  EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
}
