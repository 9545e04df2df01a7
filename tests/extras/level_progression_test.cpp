// Level unlocking and selection: labels and locks from "LevelReach", loads by scene index, clearing a level.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "extras/level_manager.h"
#include "extras/test.h"
#include "extras/ui_manager.h"
#include "tests/support/game_fixture.h"
#include "tests/support/scratch_file.h"

using engine::LogLevel;
using testing_support::GameFixture;

namespace {

// A selection panel with one button per level; the children's names run against their order, so
// labels that followed names or positions would show. `lockedInScene` is a level whose button the
// scene itself made not interactable.
std::string LevelSelect(int levels, int lockedInScene = 0) {
  // Child i stands for level i + 1, so "Alpha" is level 2, which the click test below relies on.
  // The array bounds the argument: levels may be at most seven.
  const char* names[] = {"Zeta", "Alpha", "Mid", "Beta", "Omega", "Gamma", "Delta"};
  std::string children;
  for (int i = 0; i < levels; ++i) {
    if (i > 0) children += ",";
    // Levels count from 1, so the default lockedInScene of 0 matches no button. Each button passes
    // its own level number to Loadlevel, whatever its label says.
    children +=
        R"({"name": ")" + std::string(names[i]) + R"(", "components": [{"type": "Button", "interactable": )" +
        (i + 1 == lockedInScene ? "false" : "true") + R"(, "onClick": [{"target": "/Panel#LevelManager",
                "call": "Loadlevel", "arg": )" +
        std::to_string(i + 1) + R"(}]}], "children": [
                {"name": "Label", "components": [{"type": "Text", "text": "?"}]}]})";
  }
  // The panel starts inactive, so its buttons are to be read only after the menu's UIManager has
  // opened it, as Show does.
  return R"({"name": "LevelSelect", "objects": [
    {"name": "Menu", "components": [{"type": "UIManager", "LevelPanel": "/Panel"}]},
    {"name": "Panel", "active": false, "components": [{"type": "LevelManager"}], "children": [)" +
         children + "]}]}";
}

// What the selection shows once play has opened it: each button's label and whether it can be pressed.
struct Shown {
  // Entry i of both vectors describes the same child, in child order.
  std::vector<std::string> labels;
  std::vector<bool> interactable;
};

// Presses play, lets one frame pass so the opened panel can set itself up, then reads the buttons.
// Each child must have a Button and a first child with a Text, since neither lookup is checked for
// null; scenes built by LevelSelect meet this.
Shown Show(GameFixture& f) {
  f.Active().FindByPath("/Menu")->GetComponent<UIManager>()->OnPlayButton();
  f.Step();
  Shown shown;
  engine::SceneObject* panel = f.Active().FindByPath("/Panel");
  for (engine::Transform* child : panel->GetTransform().Children()) {
    shown.labels.push_back(child->Child(0)->Owner().GetComponent<engine::Text>()->text);
    shown.interactable.push_back(child->Owner().GetComponent<engine::Button>()->interactable);
  }
  return shown;
}

// Scene index k holds "Level<k>" with a `test` in it; index 0 is the selection.
void UseSceneList(GameFixture& f, int levels) {
  std::vector<engine::SceneEntry> entries;
  // The upper bound is included: levels = 3 gives four entries, 0 to 3. With the selection at 0, a
  // level's number is also its scene index.
  for (int i = 0; i <= levels; ++i) {
    const std::string name = i == 0 ? "LevelSelect" : "Level" + std::to_string(i);
    const std::string text = i == 0 ? LevelSelect(levels) : R"({"name": ")" + name + R"(", "objects": [
                                       {"name": "Goal", "components": [{"type": "test"}]}]})";
    // The index in the scratch file's name keeps the scenes from overwriting one another.
    entries.push_back({name, testing_support::ScratchFile("extras_levels_" + std::to_string(i), text)});
  }
  f.Engine().SetSceneList(std::move(entries));
}

void Open(GameFixture& f, int index) {
  std::string error;
  // A fatal assertion returns from this helper only; the calling test carries on after a failed
  // load.
  ASSERT_TRUE(f.Engine().LoadSceneNow(index, error)) << error;
  f.Step();
}

}  // namespace

TEST(LevelManager, LabelsEveryButtonByChildOrderAndLocksThoseAboveTheReachedLevel) {
  struct Case {
    const char* name;
    int levelReach;  // 0: never stored
    int lockedInScene;
    std::vector<bool> interactable;
  };
  // The second case shows that reaching a level does not undo a lock set by the scene: level 2
  // stays locked although the reach is 3. The third has a reach of 9 for five buttons, so the
  // value must not be taken as a button index.
  const std::vector<Case> cases = {
      {"first run", 0, 0, {true, false, false, false, false}},
      {"reach 3, level 2 locked by the scene", 3, 2, {true, false, true, false, false}},
      {"reach past the last button", 9, 0, {true, true, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameFixture f;
    // Nothing is stored for 0, so the first case runs on the manager's own default for a missing
    // key.
    if (c.levelReach > 0) engine::Prefs::SetInt("LevelReach", c.levelReach);
    f.LoadText(LevelSelect(5, c.lockedInScene));
    f.Start();
    f.Step();
    const Shown shown = Show(f);
    EXPECT_EQ(shown.labels, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(shown.interactable, c.interactable);
    EXPECT_EQ(f.Active().FindByPath("/Panel")->GetComponent<LevelManager>()->LevelButtons.size(), 5u);
  }
}

TEST(LevelManager, AChildWithoutButtonOrLabelIsSkippedWithAWarningAndTheRestStillLock) {
  GameFixture f;
  // Capture has to begin before the scene loads, or warnings given during setup would be missed.
  engine::LogCapture log;
  f.LoadText(R"({"name": "LevelSelect", "objects": [
    {"name": "Panel", "components": [{"type": "LevelManager"}], "children": [
      {"name": "One", "components": [{"type": "Button"}], "children": [
        {"name": "Label", "components": [{"type": "Text"}]}]},
      {"name": "Decoration"},
      {"name": "Three", "components": [{"type": "Button"}]}]}]})");
  f.Start();
  f.Step();
  const auto& buttons = f.Active().FindByPath("/Panel")->GetComponent<LevelManager>()->LevelButtons;
  // The child without a Button still takes up an entry, so the third child stays at index 2 and
  // keeps its level number. The check is fatal because the lines below index the vector.
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_EQ(buttons[1].Get(), nullptr);
  EXPECT_FALSE(buttons[2]->interactable) << "an unlabelled level above the reach stays locked";
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "LevelManager: level button \"/Panel/Decoration\" has no Button; skipped"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "LevelManager: level button \"/Panel/Three\" has no Text on its "
                           "first child; left unlabelled"));
}

TEST(LevelManager, PlayOpensThePanelAndAButtonLoadsItsLevelButNeverAMissingScene) {
  GameFixture f;
  engine::LogCapture log;
  // A reach of 2 unlocks the second button, the one clicked below.
  engine::Prefs::SetInt("LevelReach", 2);
  UseSceneList(f, 3);
  Open(f, 0);
  f.Active().FindByPath("/Menu")->GetComponent<UIManager>()->OnPlayButton();
  EXPECT_TRUE(f.Active().FindByPath("/Panel")->ActiveSelf());

  auto* manager = f.Active().FindByPath("/Panel")->GetComponent<LevelManager>();
  // Three levels and the selection make four scenes, 0 to 3, so index 7 lies outside the list.
  manager->Loadlevel(7);
  f.Step();
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "LevelSelect");
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "LevelManager: level 7 has no scene (the scene list holds 4); "
                           "staying in the current scene"));

  // "Alpha" is the second child, so its click passes 2. The step after the failed load has already
  // given the opened panel a frame to set its locks.
  f.Active().FindByPath("/Panel/Alpha")->GetComponent<engine::Button>()->Click();
  f.Step();
  EXPECT_EQ(engine::SceneManager::ActiveSceneIndex(), 2);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Level2");
}

TEST(LevelProgress, ClearingTheHighestReachedLevelUnlocksAndOpensTheNextOneAndALowerOneDoesNothing) {
  GameFixture f;
  UseSceneList(f, 4);
  engine::Prefs::SetInt("LevelReach", 3);

  // Level 2 lies below the stored reach of 3, so clearing it must neither lower the value nor
  // change the scene.
  Open(f, 2);
  f.Active().FindObjectOfType<test>()->LevelClear();
  f.Step();
  EXPECT_EQ(engine::Prefs::GetInt("LevelReach"), 3);
  EXPECT_EQ(engine::SceneManager::ActiveSceneIndex(), 2);

  // Level 3 equals the reach, so clearing it counts as progress. The new value is checked before
  // the next frame runs and the scene after it: storing is immediate, while the load may wait for
  // the step.
  Open(f, 3);
  f.Active().FindObjectOfType<test>()->LevelClear();
  EXPECT_EQ(engine::Prefs::GetInt("LevelReach"), 4);
  f.Step();
  EXPECT_EQ(engine::SceneManager::ActiveSceneIndex(), 4);
  f.Step();  // level 4 starts and reads the stored value

  // Level 4 is now the highest reached: clearing it stores 5 but there is no scene to open.
  engine::LogCapture log;
  f.Active().FindObjectOfType<test>()->LevelClear();
  f.Step();
  // The reach may go one past the last level: with scenes 0 to 4 it becomes 5, and only the load
  // is refused.
  EXPECT_EQ(engine::Prefs::GetInt("LevelReach"), 5);
  EXPECT_EQ(engine::SceneManager::ActiveSceneIndex(), 4) << "there is no scene after the last level";
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "test: level 5 has no scene (the scene list holds 5); "
                           "staying in the current scene"));
}
