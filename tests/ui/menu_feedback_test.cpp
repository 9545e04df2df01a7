// What the menus tell a player, read from headless runs: a locked level answers a tap, the pause
// panel marks the sound setting in force, and the main menu's instructions wait for PLAY and speak
// of the controls in use.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/zephra_binary_fixture.h"

namespace {

using Json = nlohmann::json;

// Runs the game headless with a script of timed actions and reads what the player would see from
// the trace of the run. Each test writes its script, starts the run, checks the exit code and then
// picks probe records out of the trace to compare their fields. A probe has to be scheduled some
// time after the action it observes, and the run has to last beyond the last probe. Where one path
// is probed twice, a time limit tells the early record from the late one.
class MenuFeedback : public testing_support::ZephraBinaryFixture {
 protected:
  // The last probe of `path`, if any.
  static std::optional<Json> Probe(const Result& r, const std::string& path, double before = 1e9) {
    // A later match replaces an earlier one, and the limit itself is excluded. With probes at 1.2
    // s and 1.7 s, a limit of 1.5 gives the first and the default gives the second. No match
    // leaves the result empty, which the tests assert against before they dereference it.
    std::optional<Json> last;
    for (const Json& p : Events(r, "probe")) {
      if (p["path"] == path && p["t"].get<double>() < before) last = p;
    }
    return last;
  }
  // A missing component or field makes at() throw, so the test fails instead of taking it for a
  // disabled component.
  static bool Enabled(const Json& probe, const char* type) {
    return probe.at("fields").at(type).at("enabled").get<bool>();
  }
};

TEST_F(MenuFeedback, ATapOnALockedLevelSaysWhatOpensIt) {
  // A first run: only level 1 is open. Level 2's button sits at the screen's centre, 40 px down.
  Write("tap.json", R"([
    {"at": 1.0, "do": "touch", "id": 0, "phase": "down", "x": 640, "y": 320},
    {"at": 1.05, "do": "touch", "id": 0, "phase": "up", "x": 640, "y": 320},
    {"at": 1.5, "do": "probe", "path": "/Canvas/Toast"},
    {"at": 1.5, "do": "probe", "path": "/Canvas/Toast/Label"}])");
  // Down and up at the same point 0.05 s apart make a tap. The probes follow 0.45 s later, inside
  // the 2 s run.
  Result r = Run("--headless --level 0 --script tap.json --seconds 2 --trace trace.jsonl");
  ASSERT_EQ(r.code, 0) << r.err;
  // The single scene event belongs to the start of the run; opening a level would have added a
  // second one.
  EXPECT_EQ(Events(r, "scene").size(), 1u) << "the locked level did not open";
  auto toast = Probe(r, "/Canvas/Toast");
  auto text = Probe(r, "/Canvas/Toast/Label");
  ASSERT_TRUE(toast && text);
  EXPECT_TRUE(toast->at("fields").at("Toast").at("Showing").get<bool>());
  EXPECT_EQ(text->at("fields").at("Text").at("text"), "Clear level 1 to open level 2");
}

TEST_F(MenuFeedback, ThePausePanelMarksTheSoundSettingInForce) {
  Write("sound.json", R"([
    {"at": 1.0, "do": "activate", "path": "/Canvas/PausePanel", "active": true},
    {"at": 1.2, "do": "probe", "path": "/Canvas/PausePanel/SoundOn/Mark"},
    {"at": 1.2, "do": "probe", "path": "/Canvas/PausePanel/SoundOff/Mark"},
    {"at": 1.5, "do": "click", "path": "/Canvas/PausePanel/SoundOff"},
    {"at": 1.7, "do": "probe", "path": "/Canvas/PausePanel/SoundOn/Mark"},
    {"at": 1.7, "do": "probe", "path": "/Canvas/PausePanel/SoundOff/Mark"}])");
  // The click at 1.5 s falls between the two pairs of probes, so one run shows the marks before
  // and after it.
  Result r = Run("--headless --level 1 --script sound.json --seconds 2 --trace trace.jsonl");
  ASSERT_EQ(r.code, 0) << r.err;
  auto onBefore = Probe(r, "/Canvas/PausePanel/SoundOn/Mark", 1.5);
  auto offBefore = Probe(r, "/Canvas/PausePanel/SoundOff/Mark", 1.5);
  auto onAfter = Probe(r, "/Canvas/PausePanel/SoundOn/Mark");
  auto offAfter = Probe(r, "/Canvas/PausePanel/SoundOff/Mark");
  ASSERT_TRUE(onBefore && offBefore && onAfter && offAfter);
  // Checking both marks both times catches a mark that never changes as well as two that are lit
  // together.
  EXPECT_TRUE(Enabled(*onBefore, "Image"));
  EXPECT_FALSE(Enabled(*offBefore, "Image"));
  EXPECT_FALSE(Enabled(*onAfter, "Image"));
  EXPECT_TRUE(Enabled(*offAfter, "Image"));
}

TEST_F(MenuFeedback, InstructionsShowWithPlayAndSpeakOfTheControlsInUse) {
  struct Case {
    const char* prefs;
    const char* textHas;
    const char* hint;
  };
  // The two settings differ only in tilt: off expects the keyboard wording, on expects the tilt
  // wording and a hint to tap. Mouse stays off in both.
  const Case cases[] = {
      {R"({"FlightControls_RollEnabled": 1, "FlightControls_MouseEnabled": 0, "FlightControls_TiltEnabled": 0,
           "FlightControls_InversePitch": 0})",
       "Arrows or WASD", "press PLAY or Return to take off"},
      {R"({"FlightControls_RollEnabled": 1, "FlightControls_MouseEnabled": 0, "FlightControls_TiltEnabled": 1,
           "FlightControls_InversePitch": 0})",
       "Tilt to bank", "tap PLAY to take off"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.textHas);
    // Written before the run of the same pass, so the menu comes up with this case's controls.
    Write("prefs.json", c.prefs);
    Write("menu.json", R"([
      {"at": 2.0, "do": "probe", "path": "/Canvas/MainMenu/Instructions/Hint"},
      {"at": 2.0, "do": "probe", "path": "/Canvas/MainMenu/Play"},
      {"at": 8.0, "do": "probe", "path": "/Canvas/MainMenu/Instructions/Hint"},
      {"at": 8.0, "do": "probe", "path": "/Canvas/MainMenu/Instructions/Text"},
      {"at": 8.0, "do": "probe", "path": "/Canvas/MainMenu/Play"}])");
    Result r = Run("--headless --level 1 --script menu.json --seconds 8.5 --trace trace.jsonl");
    ASSERT_EQ(r.code, 0) << r.err;
    // The limit of 5.0 s lies between the probes at 2 s and 8 s: PLAY must still be dead at the
    // first and live at the second.
    auto earlyHint = Probe(r, "/Canvas/MainMenu/Instructions/Hint", 5.0);
    auto earlyPlay = Probe(r, "/Canvas/MainMenu/Play", 5.0);
    auto hint = Probe(r, "/Canvas/MainMenu/Instructions/Hint");
    auto text = Probe(r, "/Canvas/MainMenu/Instructions/Text");
    auto play = Probe(r, "/Canvas/MainMenu/Play");
    ASSERT_TRUE(earlyHint && earlyPlay && hint && text && play);
    EXPECT_FALSE(earlyPlay->at("fields").at("UIGroup").at("interactable").get<bool>());
    EXPECT_FALSE(Enabled(*earlyHint, "Text")) << "no hint while PLAY does nothing yet";
    EXPECT_TRUE(play->at("fields").at("UIGroup").at("interactable").get<bool>());
    EXPECT_TRUE(Enabled(*hint, "Text"));
    EXPECT_EQ(hint->at("fields").at("Text").at("text"), std::string(c.hint));
    // The instructions are only searched for a phrase, so the rest of their wording may change;
    // the hint above has to match in full.
    EXPECT_NE(text->at("fields").at("Text").at("text").get<std::string>().find(c.textHas), std::string::npos);
  }
}

}  // namespace
