// Option parsing: good forms land in the right fields, bad ones are refused with a reason.
#include "game/command_line.h"

#include <gtest/gtest.h>

namespace {

using game::CommandLine;
using game::GameOptions;

// Uses EXPECT because ASSERT needs a function returning void. After a failed parse the caller
// still gets the options, and the reason is in the failure text.
GameOptions ParseOk(const std::vector<std::string>& args) {
  GameOptions o;
  std::string error;
  EXPECT_TRUE(CommandLine::Parse(args, o, error)) << error;
  return o;
}

TEST(CommandLine, DefaultsWithNoArguments) {
  GameOptions o = ParseOk({});
  EXPECT_FALSE(o.headless);
  EXPECT_TRUE(o.scene.empty());
  EXPECT_FALSE(o.level.has_value());
  EXPECT_FALSE(o.seconds.has_value());
  // One frame at 60 a second, unless --dt says otherwise.
  EXPECT_DOUBLE_EQ(o.dt, 1.0 / 60.0);
  EXPECT_EQ(o.seed, 1u);
}

TEST(CommandLine, ReadsEveryOptionInBothForms) {
  // Mixes values given as the next argument with values after an equals sign, so both forms pass
  // through one parse.
  GameOptions o =
      ParseOk({"--headless", "--scene", "a.json", "--seconds=2.5", "--dt", "0.02", "--seed",
               "18446744073709551615", "--prefs", "p.json", "--script=s.json", "--trace", "t.jsonl"});
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.scene, "a.json");
  EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
  EXPECT_DOUBLE_EQ(o.dt, 0.02);
  // The largest unsigned 64-bit value; reading it as a signed number or a double would not keep it
  // exact.
  EXPECT_EQ(o.seed, 18446744073709551615ull);
  EXPECT_EQ(o.prefs, "p.json");
  EXPECT_EQ(o.script, "s.json");
  EXPECT_EQ(o.trace, "t.jsonl");

  // A separate parse, because --level cannot be combined with the --scene used above.
  GameOptions l = ParseOk({"--level", "0", "--level", "3", "--help", "--version"});
  EXPECT_EQ(*l.level, 3);  // a repeat wins
  EXPECT_TRUE(l.help);
  EXPECT_TRUE(l.version);
}

TEST(CommandLine, HeadlessScreenAndStateIntervalAreRead) {
  GameOptions d = ParseOk({"--headless"});
  EXPECT_EQ(d.screenWidth, 1280);
  EXPECT_EQ(d.screenHeight, 720);
  // One argument fills two fields, split at the x.
  GameOptions o = ParseOk({"--screen", "640x360", "--trace-every", "0.25"});
  EXPECT_EQ(o.screenWidth, 640);
  EXPECT_EQ(o.screenHeight, 360);
  EXPECT_DOUBLE_EQ(o.traceEvery, 0.25);
}

TEST(CommandLine, WindowOptionsAreReadAndTheLaterOfFullscreenAndWindowedWins) {
  GameOptions o = ParseOk(
      {"--screenshot", "x.png", "--at", "3", "--touch-mouse", "--fullscreen", "--render-scale", "0.5"});
  EXPECT_EQ(o.screenshot, "x.png");
  EXPECT_FLOAT_EQ(*o.renderScale, 0.5f);
  EXPECT_DOUBLE_EQ(*o.screenshotAt, 3.0);
  EXPECT_TRUE(o.touchMouse);
  EXPECT_TRUE(o.fullscreen);
  EXPECT_FALSE(o.windowed);

  // The later option also clears the earlier one, so the two flags are not both set.
  GameOptions w = ParseOk({"--fullscreen", "--windowed"});
  EXPECT_FALSE(w.fullscreen);
  EXPECT_TRUE(w.windowed);
  EXPECT_FALSE(ParseOk({}).screenshotAt.has_value());  // the runner's default applies
  EXPECT_FALSE(ParseOk({}).renderScale.has_value());   // the scale follows the frame rate
}

TEST(CommandLine, RecordReplayAndOverlayOptions) {
  // Recording leaves headless off, unlike the replay below, which turns it on without being told
  // to.
  GameOptions r = ParseOk({"--record", "run.json", "--inspector", "--perf-overlay"});
  EXPECT_EQ(r.record, "run.json");
  EXPECT_TRUE(r.inspector);
  EXPECT_TRUE(r.perfOverlay);
  EXPECT_FALSE(r.headless);

  GameOptions p = ParseOk({"--replay", "run.json", "--trace", "t.jsonl"});
  EXPECT_EQ(p.replay, "run.json");
  EXPECT_TRUE(p.headless);  // a replay never opens a window
}

TEST(CommandLine, MuteIsAFlagThatMayRepeat) {
  GameOptions o = ParseOk({"--mute", "--autopilot", "--mute"});
  EXPECT_TRUE(o.mute);
  EXPECT_TRUE(o.autopilot);
}

// Each refusal must also name its cause, so a case cannot pass by failing for some unrelated
// reason.
TEST(CommandLine, RefusesBadArguments) {
  struct Case {
    std::vector<std::string> args;
    // Only a part of the message, so its wording can change around it.
    const char* reasonHas;
  };
  // Covers unknown names, missing or empty values, trailing text as in 2s, numbers out of range,
  // and options that exclude each other. 99999999999 is a whole number but too large for 32 bits.
  // A screenshot with --replay is refused like one with --headless, because a replay is headless
  // by itself.
  const Case cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"stray"}, "unexpected argument"},
      {{"-h"}, "unknown option"},
      {{"--scene"}, "needs a value"},
      {{"--seconds", "abc"}, "bad value \"abc\" for --seconds"},
      {{"--seconds", "-1"}, "--seconds"},
      {{"--seconds", "2s"}, "--seconds"},
      {{"--seconds", "inf"}, "--seconds"},
      {{"--dt", "0"}, "--dt"},
      {{"--screen", "640"}, "--screen"},
      {{"--screen", "8x8"}, "--screen"},
      {{"--trace-every", "0"}, "--trace-every"},
      {{"--dt", "2"}, "--dt"},
      {{"--level", "-1"}, "--level"},
      {{"--level", "1.5"}, "--level"},
      {{"--level", "99999999999"}, "--level"},
      {{"--seed", "-3"}, "--seed"},
      {{"--trace="}, "--trace"},
      {{"--headless=yes"}, "takes no value"},
      {{"--at", "-1"}, "--at"},
      {{"--render-scale", "0.2"}, "--render-scale"},
      {{"--render-scale", "1.5"}, "--render-scale"},
      {{"--render-scale", "nan"}, "--render-scale"},
      {{"--screenshot="}, "--screenshot"},
      {{"--scene", "a.json", "--level", "1"}, "give one"},
      {{"--record="}, "--record"},
      {{"--replay", "r.json", "--script", "s.json"}, "--replay brings its own"},
      {{"--replay", "r.json", "--level", "2"}, "--replay brings its own"},
      {{"--headless", "--screenshot", "a.png"}, "leave out --headless"},
      {{"--screenshot", "a.png", "--replay", "r.json"}, "leave out --headless"},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so neither an option nor a message carries over from the one before.
    GameOptions o;
    std::string error;
    EXPECT_FALSE(CommandLine::Parse(c.args, o, error)) << c.args[0];
    // find gives npos when the text is absent; an empty message therefore fails as well.
    EXPECT_NE(error.find(c.reasonHas), std::string::npos) << c.args[0] << ": " << error;
  }
}

}  // namespace
