// The shipped scene list and scene files: each loads cleanly and holds what the gameplay looks up.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/ads/ads_settings.h"
#include "engine/ads/ads_system.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "engine/ui/ui_group.h"
#include "game/content/audio_library.h"
#include "game/content/model_library.h"
#include "game/game_registry.h"
#include "gameplay/control/controls_prefs.h"
#include "gameplay/level/level_advance_controller.h"
#include "tests/support/game_fixture.h"

namespace {

const std::string SCENES_DIR = std::string(ZEPHRA_SOURCE_DIR) + "/content/scenes";

struct Entry {
  std::string name;
  std::string file;
};

// Reads the list the way the engine does, and applies its layer names (the bird and bounds layers
// must be named before a scene that uses them loads).
std::vector<Entry> ReadSceneList() {
  std::ifstream in(SCENES_DIR + "/scenes.json");
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, true, true);
  std::vector<Entry> entries;
  for (const auto& e : j.at("scenes"))
    entries.push_back({e.at("name"), SCENES_DIR + "/" + e.at("file").get<std::string>()});
  if (j.contains("layers")) {
    for (const auto& [key, value] : j["layers"].items())
      engine::Layers::SetName(std::stoi(key), value.get<std::string>());
  }
  return entries;
}

class ShippedScenesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    game::GameRegistry::RegisterAllComponents();
    game::ModelLibrary::RegisterAll();
    game::AudioLibrary::RegisterAll();
  }
  void SetUp() override { entries = ReadSceneList(); }
  void TearDown() override { engine::Layers::ResetNames(); }

  std::vector<Entry> entries;
};

int CountTagged(const engine::Scene& scene, const std::string& tag) {
  int n = 0;
  for (const auto& o : scene.Objects()) n += o->Tag() == tag ? 1 : 0;
  return n;
}

std::unique_ptr<engine::Scene> Load(const std::string& file) {
  std::string error;
  auto scene = engine::SceneLoader::LoadFile(file, error);
  EXPECT_NE(scene, nullptr) << file << ": " << error;
  return scene;
}

// What an event does, as "Type.Operation" per binding in order (the loader has resolved every one).
std::vector<std::string> Calls(const engine::BoundEvent& event) {
  std::vector<std::string> calls;
  for (const auto& b : event.Bindings()) {
    const engine::Component* target = b.target.Get();
    calls.push_back(std::string(target ? target->TypeName() : "<gone>") + "." +
                    (b.operation ? b.operation->name : "?"));
  }
  return calls;
}

void CollectTypes(const nlohmann::json& j, std::set<std::string>& out) {
  if (j.is_object()) {
    if (j.contains("components") && j["components"].is_array()) {
      for (const auto& c : j["components"]) {
        if (c.contains("type") && c["type"].is_string()) out.insert(c["type"].get<std::string>());
      }
    }
    for (const auto& [key, value] : j.items()) CollectTypes(value, out);
  } else if (j.is_array()) {
    for (const auto& value : j) CollectTypes(value, out);
  }
}

template <class T>
T* ComponentAt(const engine::Scene& scene, const std::string& path) {
  engine::SceneObject* o = scene.FindByPath(path);
  return o ? o->GetComponent<T>() : nullptr;
}

bool HasNamed(const engine::Scene& scene, const std::string& name) {
  for (const auto& o : scene.Objects()) {
    if (o->Name() == name) return true;
  }
  return false;
}

TEST_F(ShippedScenesTest, ListStartsWithTheLevelSelectionFollowedByLevels) {
  // Level k must be scene index k: the level buttons and the level clear load by number.
  const std::vector<std::string> expected = {"LevelSelect", "Level1", "Level2", "Level3", "TheEnd"};
  ASSERT_EQ(entries.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(entries[i].name, expected[i]) << i;
  EXPECT_GE(engine::Layers::NameToLayer("Birds"), 8);
  EXPECT_GE(engine::Layers::NameToLayer("Bounds"), 8);
}

TEST_F(ShippedScenesTest, EverySceneLoadsWithoutErrorOrWarning) {
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.file);
    engine::LogCapture log;
    std::string error;
    auto scene = engine::SceneLoader::LoadFile(e.file, error);
    ASSERT_NE(scene, nullptr) << error;
    EXPECT_EQ(scene->Name(), e.name);
    for (const auto& line : log.Lines()) {
      EXPECT_LT(line.level, engine::LogLevel::Warning) << line.text;
    }
  }
}

TEST_F(ShippedScenesTest, LevelsHoldTheTagsAndNamedObjectsTheGameplayFinds) {
  for (std::size_t i = 1; i < entries.size(); ++i) {
    if (entries[i].name.rfind("Level", 0) != 0) continue;  // the closing scene is no level
    SCOPED_TRACE(entries[i].file);
    std::string error;
    auto scene = engine::SceneLoader::LoadFile(entries[i].file, error);
    ASSERT_NE(scene, nullptr) << error;
    EXPECT_EQ(CountTagged(*scene, "Player"), 1);
    EXPECT_GE(CountTagged(*scene, "TakeOffPlatform"), 1);
    EXPECT_EQ(CountTagged(*scene, "MainCamera"), 1);
    EXPECT_GE(CountTagged(*scene, "LevelBounds"), 1);
    for (const char* name :
         {"Pivot", "MainMenu", "PickupsCurrent", "PickupsTotal", "PickupIcon", "SoundFX"}) {
      EXPECT_TRUE(HasNamed(*scene, name)) << name;
    }
    EXPECT_NE(scene->FindTemplate("Bird"), nullptr);
  }
}

TEST_F(ShippedScenesTest, LevelSelectionHoldsItsMenu) {
  std::string error;
  auto scene = engine::SceneLoader::LoadFile(entries[0].file, error);
  ASSERT_NE(scene, nullptr) << error;
  EXPECT_EQ(CountTagged(*scene, "MainCamera"), 1);
  for (const char* path : {"/Canvas/Title", "/Canvas/LevelPanel/LevelButtons", "/Ads"}) {
    EXPECT_NE(scene->FindByPath(path), nullptr) << path;
  }
}

TEST_F(ShippedScenesTest, ClosingSceneHoldsItsMessageAndTheWayBack) {
  std::string error;
  auto scene = engine::SceneLoader::LoadFile(entries.back().file, error);
  ASSERT_NE(scene, nullptr) << error;
  EXPECT_EQ(CountTagged(*scene, "MainCamera"), 1);
  for (const char* path : {"/Canvas/Title", "/Canvas/Home", "/SceneLoader"}) {
    EXPECT_NE(scene->FindByPath(path), nullptr) << path;
  }
}

TEST_F(ShippedScenesTest, EveryRegisteredComponentTypeShipsInSomeScene) {
  std::set<std::string> used;
  for (const Entry& e : entries) {
    auto scene = Load(e.file);
    if (!scene) continue;
    for (const auto& o : scene->Objects()) {
      for (const auto& c : o->Components()) used.insert(c->TypeName());
    }
    // Templates are built only when something instantiates them, so their types are read from the file.
    std::ifstream in(e.file);
    CollectTypes(nlohmann::json::parse(in, nullptr, true, true), used);
  }
  // Shipped only through its subclass, which ends a cleared level through the scene's own bindings.
  // Nothing on the HUD fades in with play alone: the sphere counter comes whole with the first sphere,
  // so no level needs the play-event fade-in.
  const std::set<std::string> exempt = {"LevelCompleteController", "FadeInOnStart"};
  std::vector<std::string> unused;
  for (const auto& type : engine::TypeRegistry::Instance().Types()) {
    if (!type->create || exempt.count(type->name) || used.count(type->name)) continue;
    unused.push_back(type->name);
  }
  EXPECT_TRUE(unused.empty()) << "in no shipped scene: " << ::testing::PrintToString(unused);
}

// The bindings that carry the game's rules, in order; the loader already refuses any that do not resolve.
TEST_F(ShippedScenesTest, ControlsEventsAreBoundToWhatTheyMustDo) {
  struct Case {
    std::string path;
    std::vector<std::string> calls;
  };
  const std::string DP = "/Canvas/ControlsMenu/DesktopPanel/", PP = "/Canvas/ControlsMenu/PhonePanel/";
  // Casual and touch need no handler: they act through the others of their exclusive group going off.
  const std::vector<Case> toggles = {
      {DP + "Classic", {"ControlsSetting.OnRollEnabledChanged", "ButtonSound.PlaySound"}},
      {DP + "Mouse", {"ControlsSetting.OnMouseEnabledChanged", "ButtonSound.PlaySound"}},
      {DP + "Casual", {"ButtonSound.PlaySound"}},
      // The inverse-pitch toggles show one setting, so each mirrors itself on the other.
      {DP + "InversePitch",
       {"ControlsSetting.OnInversePitchChanged", "Toggle.SetIsOnWithoutNotify", "ButtonSound.PlaySound"}},
      {PP + "Touch", {"ButtonSound.PlaySound"}},
      {PP + "Tilt", {"ControlsSetting.OnTiltEnabledChanged", "ButtonSound.PlaySound"}},
      {PP + "InversePitch",
       {"ControlsSetting.OnInversePitchChanged", "Toggle.SetIsOnWithoutNotify", "ButtonSound.PlaySound"}},
  };
  for (const char* level : {"/level1.json", "/level2.json", "/level3.json"}) {
    SCOPED_TRACE(level);
    auto scene = Load(SCENES_DIR + level);
    ASSERT_NE(scene, nullptr);
    for (const Case& c : toggles) {
      const auto* toggle = ComponentAt<engine::Toggle>(*scene, c.path);
      ASSERT_NE(toggle, nullptr) << c.path;
      EXPECT_EQ(Calls(toggle->onValueChanged), c.calls) << c.path;
    }
    // The two exclusive groups: classic, mouse and casual; touch and tilt.
    for (const char* mode : {"Classic", "Mouse", "Casual"}) {
      EXPECT_EQ(ComponentAt<engine::Toggle>(*scene, DP + mode)->group.Get(),
                ComponentAt<engine::ToggleGroup>(*scene, "/Canvas/ControlsMenu/DesktopPanel"))
          << mode;
    }
    const auto* advance = scene->FindObjectOfType<Zephra::LevelAdvanceController>();
    ASSERT_NE(advance, nullptr);
    EXPECT_EQ(Calls(advance->onLevelCleared), std::vector<std::string>{"test.LevelClear"});
  }
  // The interstitial comes on the way back from the closing scene, before the selection loads.
  auto end = Load(entries.back().file);
  ASSERT_NE(end, nullptr);
  const auto* home = ComponentAt<engine::Button>(*end, "/Canvas/Home");
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(Calls(home->onClick),
            (std::vector<std::string>{"Admobinterstitial.GameOver", "LevelManager.Loadlevel",
                                      "ButtonSound.PlaySound"}));
}

TEST_F(ShippedScenesTest, EachLevelShowsItsOwnFuelGauge) {
  const std::vector<std::pair<std::string, std::string>> gauges = {{"/level1.json", "FuelProgressBarCircle"},
                                                                   {"/level2.json", "FuelProgressBarDial"},
                                                                   {"/level3.json", "FuelProgressBarRect"}};
  for (const auto& [file, gauge] : gauges) {
    auto scene = Load(SCENES_DIR + file);
    ASSERT_NE(scene, nullptr);
    const engine::SceneObject* o = scene->FindByPath("/Canvas/Hud/FuelGauge");
    ASSERT_NE(o, nullptr) << file;
    std::vector<std::string> types;
    for (const auto& c : o->Components()) types.push_back(c->TypeName());
    EXPECT_NE(std::find(types.begin(), types.end(), gauge), types.end()) << file;
  }
}

// Scenes run for real: what components log once they start (missing partners, unset fields) shows here.
class ShippedScenesRunTest : public ShippedScenesTest {
 protected:
  void SetUp() override {
    ShippedScenesTest::SetUp();
    Zephra::ControlsPrefs::ResetForTesting();
  }
  // The identifiers the game itself starts with, so the ad placements have something to load.
  static void UseShippedAdsSettings() {
    if (engine::AdsSystem* ads = engine::AdsSystem::Current()) {
      ads->Settings() = engine::AdsSettings::Load(std::string(ZEPHRA_SOURCE_DIR) + "/content/ads.json");
    }
  }
  static std::string Read(const std::string& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(ShippedScenesRunTest, EverySceneRunsItsFirstSecondsWithoutAWarning) {
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.file);
    engine::LogCapture log;
    {
      testing_support::GameFixture f;
      UseShippedAdsSettings();
      f.LoadText(Read(e.file), e.file);
      f.Start();
      f.RunFor(2.0);
    }
    for (const auto& line : log.Lines()) EXPECT_LT(line.level, engine::LogLevel::Warning) << line.text;
  }
}

// The settings open from the main menu and close back to it, showing the stored settings on the way.
TEST_F(ShippedScenesRunTest, ControlsMenuCrossFadesInFromTheMainMenuAndBack) {
  testing_support::GameFixture f;
  engine::Scene& scene = f.LoadText(Read(SCENES_DIR + "/level1.json"), "level1.json");
  f.Start();
  f.RunFor(6.5);  // the menu has faded its buttons in
  engine::SceneObject* menu = scene.FindByPath("/Canvas/MainMenu");
  engine::SceneObject* settings = scene.FindByPath("/Canvas/ControlsMenu");
  ASSERT_TRUE(menu && settings);
  ASSERT_FALSE(settings->ActiveSelf());

  ComponentAt<engine::Button>(scene, "/Canvas/MainMenu/Controls")->Click();
  f.RunFor(1.0);
  EXPECT_FALSE(menu->ActiveSelf());
  EXPECT_TRUE(settings->ActiveSelf());
  EXPECT_FLOAT_EQ(settings->GetComponent<engine::UIGroup>()->Alpha(), 1.0f);
  // First run: classic steering and tilt, as the preferences start out; the phone panel was switched on.
  const std::string DP = "/Canvas/ControlsMenu/DesktopPanel/", PP = "/Canvas/ControlsMenu/PhonePanel/";
  EXPECT_TRUE(ComponentAt<engine::Toggle>(scene, DP + "Classic")->IsOn());
  EXPECT_FALSE(ComponentAt<engine::Toggle>(scene, DP + "Mouse")->IsOn());
  EXPECT_EQ(ComponentAt<engine::Toggle>(scene, PP + "Tilt")->IsOn(), Zephra::ControlsPrefs::IsTiltEnabled());
  EXPECT_TRUE(scene.FindByPath(PP + "Tilt")->ActiveInHierarchy());

  // A tap on the mouse mode stores it at once and switches classic off.
  ComponentAt<engine::Toggle>(scene, DP + "Mouse")->IsOn(true);
  EXPECT_TRUE(Zephra::ControlsPrefs::IsMouseEnabled());
  EXPECT_FALSE(ComponentAt<engine::Toggle>(scene, DP + "Classic")->IsOn());

  // Either inverse-pitch toggle stores the setting, and the other one shows it too, check mark and all.
  auto* desktopInverse = ComponentAt<engine::Toggle>(scene, DP + "InversePitch");
  auto* phoneInverse = ComponentAt<engine::Toggle>(scene, PP + "InversePitch");
  ASSERT_TRUE(desktopInverse && phoneInverse);
  const auto checkShown = [&](const std::string& toggle) {
    return scene.FindByPath(toggle + "/Box/Checkmark")->GetComponent<engine::Image>()->Enabled();
  };
  desktopInverse->IsOn(true);
  EXPECT_TRUE(Zephra::ControlsPrefs::IsInversePitch());
  EXPECT_TRUE(phoneInverse->IsOn());
  EXPECT_TRUE(checkShown(PP + "InversePitch"));
  phoneInverse->IsOn(false);
  EXPECT_FALSE(Zephra::ControlsPrefs::IsInversePitch());
  EXPECT_FALSE(desktopInverse->IsOn());
  EXPECT_FALSE(checkShown(DP + "InversePitch"));

  ComponentAt<engine::Button>(scene, "/Canvas/ControlsMenu/Back")->Click();
  f.RunFor(1.0);
  EXPECT_TRUE(menu->ActiveSelf());
  EXPECT_FALSE(settings->ActiveSelf());
  EXPECT_FLOAT_EQ(menu->GetComponent<engine::UIGroup>()->Alpha(), 1.0f);
}

}  // namespace
