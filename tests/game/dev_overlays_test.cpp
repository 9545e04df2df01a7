// The tool overlays' keys: toggles and the open inspector's keys never reach the game, others do.
#include "game/dev_overlays.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "game/command_line.h"
#include "game/game_session.h"
#include "tests/support/temp_folder.h"

namespace {

using engine::Key;

TEST(DevOverlays, TheOverlaysTakeTheirKeysAndTheGameKeepsTheRest) {
  const testing_support::TempFolder folder("dev-overlays");
  const std::string prefs = folder.File("prefs.json");
  game::GameOptions options;
  options.headless = true;
  options.prefs = prefs;
  game::GameSession session(options);
  game::DevOverlays overlays(options, session);
  engine::InputSystem& input = session.Runtime().Input();
  const auto frame = [&] {
    session.Engine().Frame(1.0 / 60.0);
    overlays.AfterFrame(-1, 0, 0.0);
  };
  EXPECT_FALSE(overlays.Inspector().Visible());
  EXPECT_FALSE(session.Engine().PhaseTiming());

  input.PushKeyDown(Key::Down);  // held by the game before the inspector opens
  input.PushKeyDown(Key::F1);
  frame();
  EXPECT_TRUE(overlays.Inspector().Visible());
  EXPECT_FALSE(input.Raw().GetKey(Key::F1));
  EXPECT_TRUE(input.Raw().GetKey(Key::Down));

  input.PushKeyDown(Key::F1);  // key repeat while held: no second toggle
  input.PushKeyUp(Key::Down);  // a release the game is owed
  input.PushKeyDown(Key::Up);
  input.PushKeyDown(Key::W);
  frame();
  EXPECT_TRUE(overlays.Inspector().Visible());
  EXPECT_FALSE(input.Raw().GetKey(Key::Down));
  EXPECT_FALSE(input.Raw().GetKey(Key::Up));  // the inspector's
  EXPECT_TRUE(input.Raw().GetKey(Key::W));    // still flies

  input.PushKeyUp(Key::F1);
  input.PushKeyUp(Key::Up);
  input.PushKeyDown(Key::F3);
  frame();
  EXPECT_TRUE(overlays.Perf().Visible());
  EXPECT_TRUE(session.Engine().PhaseTiming());

  input.PushKeyUp(Key::F3);
  input.PushKeyDown(Key::F1);
  input.PushKeyUp(Key::F1);
  frame();
  EXPECT_FALSE(overlays.Inspector().Visible());
  input.PushKeyDown(Key::Up);
  frame();
  EXPECT_TRUE(input.Raw().GetKey(Key::Up));  // closed: the game has its arrows back
}

}  // namespace
