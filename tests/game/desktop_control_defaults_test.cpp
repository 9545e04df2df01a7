// A desktop window's first run starts on the keyboard; a later run keeps the player's settings.
#include "game/desktop_control_defaults.h"

#include <gtest/gtest.h>

#include "engine/core/prefs.h"
#include "gameplay/control/controls_prefs.h"

using engine::Prefs;
using Zephra::ControlsPrefs;

TEST(DesktopControlDefaults, OnlyAFirstRunTurnsTiltOff) {
  Prefs::UseMemoryOnly();
  Prefs::DeleteAll();
  ControlsPrefs::ResetForTesting();
  EXPECT_FALSE(ControlsPrefs::StoreHoldsSettings());
  EXPECT_TRUE(game::DesktopControlDefaults::Apply());
  EXPECT_FALSE(ControlsPrefs::IsTiltEnabled());
  EXPECT_TRUE(ControlsPrefs::IsRollEnabled()) << "the rest as the game's own first run sets it";
  EXPECT_EQ(Prefs::GetInt("FlightControls_TiltEnabled", -1), 0);
  EXPECT_EQ(Prefs::GetInt("FlightControls_RollEnabled", -1), 1);

  // A later run in which the player chose tilt.
  ControlsPrefs::IsTiltEnabled(true);
  ControlsPrefs::ResetForTesting();
  EXPECT_TRUE(ControlsPrefs::StoreHoldsSettings());
  EXPECT_FALSE(game::DesktopControlDefaults::Apply());
  EXPECT_TRUE(ControlsPrefs::IsTiltEnabled());
  ControlsPrefs::ResetForTesting();
  Prefs::DeleteAll();
}
