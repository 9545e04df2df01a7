// The controls settings menu: stored settings shown through its toggles, taps stored at once, the back
// button.
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/flight/follow_camera_rig.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "engine/ui/ui_group.h"
#include "gameplay/control/airplane_user_control.h"
#include "gameplay/control/controls_prefs.h"
#include "gameplay/events/ui_events_publisher.h"
#include "gameplay/level/start_level_controller.h"
#include "gameplay/ui/back_button.h"
#include "gameplay/ui/controls_setting.h"
#include "gameplay/ui/cross_fade_ui_groups.h"
#include "tests/support/game_fixture.h"

using engine::Prefs;
using testing_support::GameFixture;
using Zephra::ControlsPrefs;

namespace {

// The four settings as 0 or 1. The order roll, mouse, tilt, inverse matters: the brace
// initialisers in the case tables and the digits of Text rely on it.
struct Stored {
  int roll, mouse, tilt, inverse;
};

// The fixture empties the store, so a case writes its settings after building the fixture; the
// settings are loaded here too, so the menu's own writes are all that is recorded afterwards.
void Store(Stored s) {
  Prefs::DeleteAll();
  Prefs::SetInt("FlightControls_RollEnabled", s.roll);
  Prefs::SetInt("FlightControls_MouseEnabled", s.mouse);
  Prefs::SetInt("FlightControls_TiltEnabled", s.tilt);
  Prefs::SetInt("FlightControls_InversePitch", s.inverse);
  ControlsPrefs::ResetForTesting();
  // The result is dropped; the call is made for the load it triggers, so it has to come after the
  // writes and the reset.
  ControlsPrefs::IsRollEnabled();
}

// Reads the store itself rather than ControlsPrefs. A missing key gives -1, which no expected
// value holds, so a setting that was never written shows up as a mismatch.
Stored Now() {
  return {Prefs::GetInt("FlightControls_RollEnabled", -1), Prefs::GetInt("FlightControls_MouseEnabled", -1),
          Prefs::GetInt("FlightControls_TiltEnabled", -1), Prefs::GetInt("FlightControls_InversePitch", -1)};
}

// One string per state keeps a failure readable: {1, 0, 1, 0} becomes "1010".
std::string Text(Stored s) {
  return std::to_string(s.roll) + std::to_string(s.mouse) + std::to_string(s.tilt) +
         std::to_string(s.inverse);
}

// Every preference write, as "Roll=1", in order.
struct WriteLog {
  // "FlightControls_RollEnabled" is cut after the underscore and before "Enabled", leaving "Roll".
  // "InversePitch" has no "Enabled" and passes through whole, so it is shortened by hand. Values
  // are read as int, so a write of another type throws. The listener captures this, so a WriteLog
  // must not be copied or moved.
  WriteLog() {
    id = Prefs::AddListener([this](std::string_view key, const engine::PrefValue& v) {
      std::string name(key.substr(key.find('_') + 1));
      name = name.substr(0, name.find("Enabled"));
      if (name == "InversePitch") name = "Inverse";
      writes += (writes.empty() ? "" : " ") + name + "=" + std::to_string(std::get<int>(v));
    });
  }
  ~WriteLog() { Prefs::RemoveListener(id); }
  std::string writes;
  int id;
};

// Records tilt events in the order raised, each with a trailing space, so off then on reads
// "disabled enabled ".
struct TiltHeard {
  void Enabled() { heard += "enabled "; }
  void Disabled() { heard += "disabled "; }
  std::string heard;
};

// The position in this list is the toggle's number throughout: in Menu::toggles, the handlers,
// At() and the enum of the tap test. 0 to 3 are the desktop panel, 4 to 6 the phone panel.
constexpr const char* NAMES[] = {"Classic", "Mouse", "Casual",       "InverseStandalone",
                                 "Touch",   "Tilt",  "InverseMobile"};

// The menu as a scene holds it: a desktop panel (three modes in one group and inverse pitch) and a
// phone panel (two modes in one group and inverse pitch), each toggle bound as the menu expects;
// classic and touch start on, the inverse toggles off.
struct Menu {
  // Builds the whole menu and starts the scene, but runs no frame, so a case can attach its
  // listeners before the first one. A panel that is left out keeps null toggles, both here and in
  // the setting's fields.
  Menu(GameFixture& f, bool desktop, bool phone) {
    engine::Scene& scene = f.NewScene("Settings");
    engine::SceneObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    setting = scene.CreateObject("ControlsMenu", canvas)->AddComponent<Zephra::ControlsSetting>();
    auto* desktopModes = scene.CreateObject("DesktopModes", canvas)->AddComponent<engine::ToggleGroup>();
    auto* phoneModes = scene.CreateObject("PhoneModes", canvas)->AddComponent<engine::ToggleGroup>();
    // Casual and Touch have no handler. Choosing one is stored only through the toggle its group
    // switches off: Casual after Classic gives Roll=0, Touch after Tilt gives Tilt=0.
    const char* handlers[] = {
        "OnRollEnabledChanged", "OnMouseEnabledChanged", nullptr, "OnInversePitchChanged", nullptr,
        "OnTiltEnabledChanged", "OnInversePitchChanged"};
    for (int i = 0; i < 7; ++i) {
      const bool isDesktop = i < 4;
      if (isDesktop ? !desktop : !phone) continue;
      engine::SceneObject* o = scene.CreateObject(NAMES[i], canvas);
      auto* r = o->AddComponent<engine::RectTransform>();
      // With anchors and pivot at zero, anchoredPosition is the corner of the square, which is why
      // Centre() adds half the side.
      r->anchorMin = r->anchorMax = r->pivot = {0.0f, 0.0f};
      r->anchoredPosition = At(i);
      r->sizeDelta = {100.0f, 100.0f};
      o->AddComponent<engine::Image>();
      engine::Toggle* t = toggles[i] = o->AddComponent<engine::Toggle>();
      // The inverse toggles (3 and 6) stay out of the groups, so they switch independently of the
      // modes.
      if (i < 3) t->group = desktopModes;
      if (i == 4 || i == 5) t->group = phoneModes;
      if (handlers[i]) {
        EXPECT_TRUE(t->onValueChanged.Bind(*setting, handlers[i]));
      }
      t->IsOn(i == 0 || i == 4);
    }
    // The references must be in place before Start() makes the scene live.
    setting->classicControls = toggles[0];
    setting->mouseControls = toggles[1];
    setting->casualControls = toggles[2];
    setting->inversePitchStandalone = toggles[3];
    setting->touchControls = toggles[4];
    setting->tiltControls = toggles[5];
    setting->inversePitchMobile = toggles[6];
    f.Start();
  }
  // Four columns 150 apart and two rows hold squares of side 100 without overlap, so a tap hits
  // one toggle. Toggle 5 is in column 1 of the second row: (200, 400).
  static engine::Vector2 At(int i) {
    return {50.0f + 150.0f * static_cast<float>(i % 4), i < 4 ? 100.0f : 400.0f};
  }
  static engine::Vector2 Centre(int i) { return At(i) + engine::Vector2(50.0f); }
  // Lists names by toggle number, not in the order they were switched on, and skips toggles that
  // were not built.
  std::string On() const {
    std::string s;
    for (int i = 0; i < 7; ++i) {
      if (toggles[i] && toggles[i]->IsOn()) s += (s.empty() ? "" : " ") + std::string(NAMES[i]);
    }
    return s;
  }
  Zephra::ControlsSetting* setting;
  engine::Toggle* toggles[7] = {};
};

// The tilt events belong to ControlsPrefs and outlive a test, while the listener is a member of
// the test. TearDown therefore detaches it even when an ASSERT ends the test early.
class ControlsSettingTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Unlisten();
    ControlsPrefs::ResetForTesting();
  }
  void Listen() {
    tilt.heard.clear();
    ControlsPrefs::OnTiltEnabledEvent.Attach<&TiltHeard::Enabled>(&tilt);
    ControlsPrefs::OnTiltDisabledEvent.Attach<&TiltHeard::Disabled>(&tilt);
  }
  // May run with nothing attached: the first test detaches after each case and TearDown does so
  // again.
  void Unlisten() {
    ControlsPrefs::OnTiltEnabledEvent.Detach<&TiltHeard::Enabled>(&tilt);
    ControlsPrefs::OnTiltDisabledEvent.Detach<&TiltHeard::Disabled>(&tilt);
  }
  TiltHeard tilt;
};

}  // namespace

TEST_F(ControlsSettingTest, OpensShowingTheStoredSettingsAndItsToggleNotificationsStoreThemAgain) {
  struct Case {
    const char* name;
    bool desktop, phone;
    Stored stored;
    const char* wantOn;
    const char* wantWrites;
    const char* wantTiltHeard;
    Stored wantAfter;
  };
  // In the mouse case the group first switches Classic off (Roll=0), then Mouse turns on (Mouse=1)
  // and forces roll back on (Roll=1). The inverse and tilt toggles follow, and the phone's inverse
  // toggle writes the shared Inverse key a second time. Without desktop toggles nothing forces
  // roll, so it stays 0.
  const Case cases[] = {
      {"what the toggles already show changes nothing",
       true,
       true,
       {1, 0, 0, 0},
       "Classic Touch",
       "",
       "",
       {1, 0, 0, 0}},
      {"mouse stored: the mouse toggle whatever roll holds",
       true,
       true,
       {0, 1, 1, 1},
       "Mouse InverseStandalone Tilt InverseMobile",
       "Roll=0 Mouse=1 Roll=1 Inverse=1 Tilt=1 Inverse=1",
       "enabled ",
       {1, 1, 1, 1}},
      {"casual: classic switched off by the group stores roll off again",
       true,
       true,
       {0, 0, 0, 0},
       "Casual Touch",
       "Roll=0",
       "",
       {0, 0, 0, 0}},
      {"no phone toggles: the desktop settings only",
       true,
       false,
       {0, 1, 1, 1},
       "Mouse InverseStandalone",
       "Roll=0 Mouse=1 Roll=1 Inverse=1",
       "",
       {1, 1, 1, 1}},
      {"no desktop toggles: the phone settings only",
       false,
       true,
       {0, 1, 1, 1},
       "Tilt InverseMobile",
       "Tilt=1 Inverse=1",
       "enabled ",
       {0, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameFixture f;
    Store(c.stored);
    Listen();
    Menu menu(f, c.desktop, c.phone);
    // Made after the menu and before the step, so it records only what the first frame writes.
    WriteLog log;
    f.Step();  // the menu's first frame
    EXPECT_EQ(menu.On(), c.wantOn);
    EXPECT_EQ(log.writes, c.wantWrites);
    EXPECT_EQ(tilt.heard, c.wantTiltHeard);
    EXPECT_EQ(Text(Now()), Text(c.wantAfter));
    // Detach before the next round, or its Listen() would attach the same listener again.
    Unlisten();
  }
}

TEST_F(ControlsSettingTest, TapsStoreEachChangeAtOnce) {
  GameFixture f;
  Store({1, 0, 1, 0});
  Listen();
  Menu menu(f, true, true);
  f.Step();
  ASSERT_EQ(menu.On(), "Classic Tilt");
  tilt.heard.clear();  // opening switched the tilt toggle on, which told the listeners already
  // Taps build on each other. want is the full stored state after the tap, and wantHeard is
  // everything heard since the clear above, not just this tap's event.
  struct Tap {
    int toggle;
    Stored want;
    const char* wantHeard;
  };
  enum { CLASSIC, MOUSE, CASUAL, INVERSE_STANDALONE, TOUCH, TILT, INVERSE_MOBILE };
  // The same Casual tap has two results: after Mouse it only clears mouse and roll stays 1, while
  // after Classic it clears roll.
  const Tap taps[] = {
      {MOUSE, {1, 1, 1, 0}, ""},
      {CASUAL, {1, 0, 1, 0}, ""},  // mouse off leaves roll as it was
      {CLASSIC, {1, 0, 1, 0}, ""},
      {CASUAL, {0, 0, 1, 0}, ""},
      {MOUSE, {1, 1, 1, 0}, ""},  // mouse on forces roll on
      {TOUCH, {1, 1, 0, 0}, "disabled "},
      {TILT, {1, 1, 1, 0}, "disabled enabled "},
      {INVERSE_MOBILE, {1, 1, 1, 1}, "disabled enabled "},
  };
  for (const Tap& t : taps) {
    SCOPED_TRACE(NAMES[t.toggle]);
    f.Runtime().UI().Tap(0, Menu::Centre(t.toggle));
    // Stored, and the tilt event raised, within the tap: no frame has passed.
    EXPECT_EQ(Text(Now()), Text(t.want));
    EXPECT_EQ(tilt.heard, t.wantHeard);
  }
}

namespace {

// The settings menu's back button and the two menus it may return to, both hidden while the
// settings show; optionally the level start sequence with what it needs to run.
struct Back {
  // The pointers kept here refer to objects of the fixture's scene, so a Back must not outlive its
  // GameFixture. Without crossFade, fade stays null.
  Back(GameFixture& f, bool levelStart, bool crossFade = true) {
    engine::Scene& scene = f.NewScene("Level");
    if (levelStart) {
      scene.CreateObject("CameraRig")->AddComponent<engine::FollowCameraRig>()->Enabled(false);
      scene.CreateObject("Airplane")->AddComponent<Zephra::AirplaneUserControl>()->Enabled(false);
      scene.CreateObject("LevelStart")->AddComponent<Zephra::StartLevelController>();
    }
    publisher = scene.CreateObject("Menu")->AddComponent<Zephra::UIEventsPublisher>();
    mainMenu = scene.CreateObject("MainMenu")->AddComponent<engine::UIGroup>();
    pauseMenu = scene.CreateObject("PauseMenu")->AddComponent<engine::UIGroup>();
    settings = scene.CreateObject("ControlsMenu")->AddComponent<engine::UIGroup>();
    engine::SceneObject* button = scene.CreateObject("Back", &settings->Owner());
    if (crossFade) {
      fade = button->AddComponent<Zephra::CrossFadeUIGroups>();
      fade->fromGroup = settings;
      fade->toGroup = pauseMenu;  // overwritten before the first frame
    }
    back = button->AddComponent<Zephra::BackButton>();
    back->mainMenu = mainMenu;
    back->pauseMenu = pauseMenu;
    f.Start();
    // Both menus are live at Start() and hidden before the first frame, leaving the settings as
    // the only one of the three groups showing.
    mainMenu->Owner().SetActive(false);
    pauseMenu->Owner().SetActive(false);
    f.Step();
  }
  Zephra::UIEventsPublisher* publisher;
  engine::UIGroup* mainMenu;
  engine::UIGroup* pauseMenu;
  engine::UIGroup* settings;
  Zephra::CrossFadeUIGroups* fade = nullptr;
  Zephra::BackButton* back;
};

}  // namespace

TEST(BackButton, CrossFadesToTheMainMenuBeforePlayAndToThePauseMenuAfter) {
  struct Case {
    const char* name;
    bool levelStart, played;
    const char* want;
  };
  // The pause menu needs both the level start sequence and a published play; the third case shows
  // that play alone is not enough.
  const Case cases[] = {
      {"before play", true, false, "MainMenu"},
      {"after play", true, true, "PauseMenu"},
      {"no level start sequence, after play", false, true, "MainMenu"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameFixture f;
    Back b(f, c.levelStart);
    if (c.played) {
      b.publisher->PublishPlay();
      f.Step();
    }
    b.back->Activate();
    engine::UIGroup* target = std::string(c.want) == "MainMenu" ? b.mainMenu : b.pauseMenu;
    engine::UIGroup* other = target == b.mainMenu ? b.pauseMenu : b.mainMenu;
    // Checked before any frame runs: Activate() itself must pick the target and switch it on.
    EXPECT_EQ(b.fade->toGroup.Get(), target);
    EXPECT_TRUE(target->Owner().ActiveSelf());
    // 72 frames at the default 1/60 s step. This must outlast the fade, since the alpha below is
    // compared exactly with 1.
    f.RunFor(1.2);
    EXPECT_EQ(target->Alpha(), 1.0f);
    EXPECT_FALSE(b.settings->Owner().ActiveSelf()) << "the settings menu faded out and was put away";
    EXPECT_FALSE(other->Owner().ActiveSelf());
  }
}

TEST(BackButton, WithoutACrossFadeWarnsAndDoesNothing) {
  // Declared before the scene is built, because the warning is expected during start-up, before
  // the button is pressed.
  engine::LogCapture log;
  GameFixture f;
  Back b(f, true, false);
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Warning,
                   "BackButton on 'Back': no CrossFadeUIGroups on the same object; the button does nothing"));
  b.back->Activate();
  f.Step();
  // Play was never published, so the main menu is the one a working button would have opened.
  EXPECT_FALSE(b.mainMenu->Owner().ActiveSelf());
  EXPECT_TRUE(b.settings->Owner().ActiveSelf());
}
