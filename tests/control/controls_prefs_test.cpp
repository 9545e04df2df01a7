// Control settings: first load from different stores, write-through, tilt events, persistence across runs.
#include "gameplay/control/controls_prefs.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/prefs.h"
#include "tests/support/temp_folder.h"

using engine::Prefs;
using Zephra::ControlsPrefs;

namespace {

// The four settings as raw stored integers, so a test can tell a rewritten 0 from a leftover 2,
// which the boolean getters cannot show.
struct Keys {
  int roll, mouse, tilt, inverse;
};

// Reads the store directly, past the settings class. A missing key gives -1, which matches neither
// 0 nor 1.
Keys Stored() {
  return {Prefs::GetInt("FlightControls_RollEnabled", -1), Prefs::GetInt("FlightControls_MouseEnabled", -1),
          Prefs::GetInt("FlightControls_TiltEnabled", -1), Prefs::GetInt("FlightControls_InversePitch", -1)};
}

// Both handlers write to one list, so the order between the two events can be checked too.
class TiltListener {
 public:
  void Enabled() { heard.push_back("enabled"); }
  void Disabled() { heard.push_back("disabled"); }
  std::vector<std::string> heard;
};

class ControlsPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Prefs::UseMemoryOnly();
    Prefs::DeleteAll();
    ControlsPrefs::ResetForTesting();
  }
  // The events are static and outlive the fixture, so they must let go of the listener before it
  // is destroyed. This runs after every test, also those that attached nothing.
  void TearDown() override {
    ControlsPrefs::OnTiltEnabledEvent.Detach<&TiltListener::Enabled>(&listener);
    ControlsPrefs::OnTiltDisabledEvent.Detach<&TiltListener::Disabled>(&listener);
    ControlsPrefs::ResetForTesting();
    // The last test opens a file; this takes the store off it for whatever runs next.
    Prefs::UseMemoryOnly();
  }
  TiltListener listener;
};

}  // namespace

TEST_F(ControlsPrefsTest, FirstLoadFromDifferentStores) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, int>> store;
    bool roll, mouse, tilt, inverse;
    Keys after;
  };
  // The roll key decides: when present, the other keys are read and a missing one counts as off;
  // when absent, all four take the first-run defaults. Only a stored 1 reads as true.
  const Case cases[] = {
      {"empty store gives the first-run defaults", {}, true, false, true, false, {1, 0, 1, 0}},
      {"roll key without tilt key: tilt off, not the default",
       {{"FlightControls_RollEnabled", 1}},
       true,
       false,
       false,
       false,
       {1, 0, 0, 0}},
      {"a stored 2 reads false and is rewritten as 0",
       {{"FlightControls_RollEnabled", 2},
        {"FlightControls_MouseEnabled", 1},
        {"FlightControls_TiltEnabled", 2},
        {"FlightControls_InversePitch", 1}},
       false,
       true,
       false,
       true,
       {0, 1, 0, 1}},
      {"without the roll key the other keys are ignored",
       {{"FlightControls_MouseEnabled", 1}, {"FlightControls_InversePitch", 1}},
       true,
       false,
       true,
       false,
       {1, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs::DeleteAll();
    for (const auto& [key, value] : c.store) Prefs::SetInt(key, value);
    // Comes after the store is filled, because the first getter below triggers the load.
    ControlsPrefs::ResetForTesting();
    EXPECT_EQ(ControlsPrefs::IsRollEnabled(), c.roll);
    EXPECT_EQ(ControlsPrefs::IsMouseEnabled(), c.mouse);
    EXPECT_EQ(ControlsPrefs::IsTiltEnabled(), c.tilt);
    EXPECT_EQ(ControlsPrefs::IsInversePitch(), c.inverse);
    // Read after the getters, since the load itself writes the cleaned values back.
    Keys k = Stored();
    EXPECT_EQ(k.roll, c.after.roll);
    EXPECT_EQ(k.mouse, c.after.mouse);
    EXPECT_EQ(k.tilt, c.after.tilt);
    EXPECT_EQ(k.inverse, c.after.inverse);
  }
}

TEST_F(ControlsPrefsTest, AttachingIsAFirstUseSoTheLoadsTiltEventReachesNobody) {
  std::vector<std::string> writes;
  int id =
      Prefs::AddListener([&](std::string_view key, const engine::PrefValue&) { writes.emplace_back(key); });
  ControlsPrefs::OnTiltEnabledEvent.Attach<&TiltListener::Enabled>(&listener);
  // The lambda holds a reference to the local list, so it must be removed before the test ends.
  Prefs::RemoveListener(id);
  EXPECT_EQ(writes.size(), 4u) << "the first load ran inside the attach";
  EXPECT_TRUE(listener.heard.empty());
}

TEST_F(ControlsPrefsTest, TiltWritesRaiseEveryTimeAndOnlyWithSubscribers) {
  ControlsPrefs::IsTiltEnabled(false);  // nobody listens: stored, nothing raised
  EXPECT_EQ(Prefs::GetInt("FlightControls_TiltEnabled"), 0);
  ControlsPrefs::OnTiltEnabledEvent.Attach<&TiltListener::Enabled>(&listener);
  ControlsPrefs::OnTiltDisabledEvent.Attach<&TiltListener::Disabled>(&listener);
  ControlsPrefs::IsTiltEnabled(true);
  // Writing the same value again is deliberate: the event follows the write, not a change of
  // value.
  ControlsPrefs::IsTiltEnabled(true);
  ControlsPrefs::IsTiltEnabled(false);
  EXPECT_EQ(listener.heard, (std::vector<std::string>{"enabled", "enabled", "disabled"}));
  ControlsPrefs::IsMouseEnabled(true);
  ControlsPrefs::IsInversePitch(true);
  ControlsPrefs::IsRollEnabled(false);
  Keys k = Stored();
  EXPECT_EQ(k.roll, 0);
  EXPECT_EQ(k.mouse, 1);
  EXPECT_EQ(k.tilt, 0);
  EXPECT_EQ(k.inverse, 1);
}

TEST_F(ControlsPrefsTest, SettingsWrittenInOneRunAreReadInTheNext) {
  const testing_support::TempFolder folder("controls");
  const std::string path = folder.File("prefs.json");
  Prefs::Open(path);
  ControlsPrefs::IsInversePitch(true);  // saved at once: no explicit save by the caller
  ControlsPrefs::IsTiltEnabled(false);

  // Drops the values held in memory, so the checks below can only be met from the file.
  ControlsPrefs::ResetForTesting();  // a new run
  Prefs::Open(path);
  EXPECT_TRUE(ControlsPrefs::IsInversePitch());
  EXPECT_FALSE(ControlsPrefs::IsTiltEnabled());
  // Never set by this test. The first load stored it as 1, and without that key the next load
  // would ignore the saved inverse pitch and tilt.
  EXPECT_TRUE(ControlsPrefs::IsRollEnabled());
}
