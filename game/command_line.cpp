// Option parsing for the executable: one table entry per option.
#include "game/command_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <string_view>

#include "engine/core/float_text.h"

namespace game {
namespace {

// The whole text must be a number: "1.5s" stops at the s, so ptr falls short of end and it fails.
// Infinity and NaN are refused too, which lets the callers get by with plain range tests. A failed
// call may already have written to out, hence the local variables in the setters.
bool ParseDouble(std::string_view text, double& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = engine::FloatText::FromChars(text.data(), end, out);
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

// from_chars skips no spaces and takes no plus sign, so " 3" and "+3" fail; a number too large for
// an int comes back as an error code, not wrapped.
bool ParseInt(std::string_view text, int& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// For an unsigned type from_chars does not accept a minus sign, so "-1" is refused instead of
// turning into a huge number.
bool ParseUInt64(std::string_view text, std::uint64_t& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

using Setter = std::function<bool(std::string_view value, GameOptions& o)>;

// A flag leaves `expected` empty because its setter ignores the value and returns true, so the
// bad-value message is never built for it.
struct OptionSpec {
  const char* name;
  bool takesValue;
  const char* expected;  // what a good value looks like, for the error
  Setter set;
};

// Built on the first call and kept for the rest of the run, so Parse can hold pointers to its
// entries.
const std::vector<OptionSpec>& Options() {
  static const std::vector<OptionSpec> options = {
      {"--headless", false, "", [](std::string_view, GameOptions& o) { return o.headless = true; }},
      {"--scene", true, "a scene file",
       [](std::string_view v, GameOptions& o) {
         o.scene = v;
         // Refuses "--scene=", which would otherwise look the same as no scene given.
         return !v.empty();
       }},
      {"--level", true, "a scene-list index (0 or more)",
       [](std::string_view v, GameOptions& o) {
         int n = 0;
         if (!ParseInt(v, n) || n < 0) return false;
         // The field is optional so that level 0, the level selection, differs from no level at
         // all.
         o.level = n;
         return true;
       }},
      {"--seconds", true, "real seconds (0 or more)",
       [](std::string_view v, GameOptions& o) {
         double s = 0.0;
         if (!ParseDouble(v, s) || s < 0.0) return false;
         o.seconds = s;
         return true;
       }},
      {"--dt", true, "a frame time in seconds, above 0 and at most 1",
       [](std::string_view v, GameOptions& o) {
         double s = 0.0;
         if (!ParseDouble(v, s) || s <= 0.0 || s > 1.0) return false;
         o.dt = s;
         return true;
       }},
      {"--screen", true, "WIDTHxHEIGHT in pixels, each 16 to 16384",
       [](std::string_view v, GameOptions& o) {
         // Splits at the first lower-case x: "1280x720" gives 1280 and 720, while "1280x720x2"
         // leaves "720x2" for the height, which fails to parse.
         const std::size_t x = v.find('x');
         if (x == std::string_view::npos) return false;
         std::uint64_t w = 0, h = 0;
         if (!ParseUInt64(v.substr(0, x), w) || !ParseUInt64(v.substr(x + 1), h)) return false;
         // The limits are tested on the 64-bit values, before the casts. Cast first, 4294968576
         // would typically wrap to 1280 and pass.
         if (w < 16 || h < 16 || w > 16384 || h > 16384) return false;
         o.screenWidth = static_cast<int>(w);
         o.screenHeight = static_cast<int>(h);
         return true;
       }},
      {"--trace-every", true, "real seconds between state events, above 0",
       [](std::string_view v, GameOptions& o) {
         double s = 0.0;
         if (!ParseDouble(v, s) || s <= 0.0) return false;
         o.traceEvery = s;
         return true;
       }},
      {"--seed", true, "a non-negative integer",
       [](std::string_view v, GameOptions& o) { return ParseUInt64(v, o.seed); }},
      {"--prefs", true, "a file path",
       [](std::string_view v, GameOptions& o) {
         o.prefs = v;
         return !v.empty();
       }},
      {"--script", true, "a script file",
       [](std::string_view v, GameOptions& o) {
         o.script = v;
         return !v.empty();
       }},
      {"--trace", true, "a file path",
       [](std::string_view v, GameOptions& o) {
         o.trace = v;
         return !v.empty();
       }},
      {"--record", true, "a file path",
       [](std::string_view v, GameOptions& o) {
         o.record = v;
         return !v.empty();
       }},
      {"--replay", true, "a recording made with --record",
       [](std::string_view v, GameOptions& o) {
         o.replay = v;
         // A replay is headless wherever it stands among the options, and no option switches that
         // off again. The checks at the end of Parse therefore treat it as a headless run.
         o.headless = true;
         return !v.empty();
       }},
      {"--inspector", false, "", [](std::string_view, GameOptions& o) { return o.inspector = true; }},
      {"--perf-overlay", false, "", [](std::string_view, GameOptions& o) { return o.perfOverlay = true; }},
      {"--help", false, "", [](std::string_view, GameOptions& o) { return o.help = true; }},
      {"--version", false, "", [](std::string_view, GameOptions& o) { return o.version = true; }},
      {"--autopilot", false, "", [](std::string_view, GameOptions& o) { return o.autopilot = true; }},
      {"--screenshot", true, "a PNG file path",
       [](std::string_view v, GameOptions& o) {
         o.screenshot = v;
         return !v.empty();
       }},
      {"--at", true, "real seconds (0 or more)",
       [](std::string_view v, GameOptions& o) {
         double s = 0.0;
         if (!ParseDouble(v, s) || s < 0.0) return false;
         o.screenshotAt = s;
         return true;
       }},
      {"--fullscreen", false, "",
       [](std::string_view, GameOptions& o) {
         // Clearing the opposite flag makes the later of the two options win and keeps both from
         // being set at once. The assignment below yields true, which doubles as the setter's
         // success.
         o.windowed = false;
         return o.fullscreen = true;
       }},
      {"--windowed", false, "",
       [](std::string_view, GameOptions& o) {
         o.fullscreen = false;
         return o.windowed = true;
       }},
      {"--touch-mouse", false, "", [](std::string_view, GameOptions& o) { return o.touchMouse = true; }},
      {"--render-scale", true, "a share of the window size, 0.25 to 1",
       [](std::string_view v, GameOptions& o) {
         double s = 0.0;
         if (!ParseDouble(v, s) || !(s >= 0.25 && s <= 1.0)) return false;
         o.renderScale = static_cast<float>(s);
         return true;
       }},
      {"--mute", false, "", [](std::string_view, GameOptions& o) { return o.mute = true; }},
  };
  return options;
}

}  // namespace

// Works in two stages: each argument is matched to a table entry whose setter checks and stores
// the value, then combinations of options are checked once all are known. `error` is written only
// on failure.
bool CommandLine::Parse(const std::vector<std::string>& args, GameOptions& out, std::string& error) {
  // Collected in a fresh object, so a failure halfway leaves the caller's options untouched, and a
  // success replaces whatever they held, starting from the defaults.
  GameOptions parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // These views point into the strings of args, which outlive the loop; the setters that keep
    // text copy it into std::string fields.
    std::string_view arg = args[i];
    std::string_view name = arg;
    std::optional<std::string_view> inlineValue;
    // Only the first equals sign splits, so "--script=a=b" names --script with the value "a=b". An
    // argument without the two dashes is left whole for the error message.
    if (std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      inlineValue = arg.substr(eq + 1);
    }
    const OptionSpec* option = nullptr;
    // Names must match in full, with no abbreviations. They are unique in the table, so running on
    // after a match changes nothing.
    for (const OptionSpec& o : Options()) {
      if (name == o.name) option = &o;
    }
    if (!option) {
      error = arg.starts_with("-") ? "unknown option " + std::string(name)
                                   : "unexpected argument \"" + std::string(arg) + "\"";
      return false;
    }
    std::string_view value;
    if (option->takesValue) {
      // Tests whether an inline value was given, not whether it has text: "--scene=" passes an
      // empty value to the setter, which refuses it, and does not swallow the next argument.
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < args.size()) {
        // Takes the next argument whatever it looks like, so "--scene --mute" asks for a scene
        // called "--mute". Advancing i keeps the value from being read as an option itself.
        value = args[++i];
      } else {
        error = std::string(name) + " needs a value: " + option->expected;
        return false;
      }
    } else if (inlineValue) {
      // "--mute=1" ends here; with "--mute 1" the flag is accepted and the 1 fails on the next
      // turn as an unexpected argument.
      error = std::string(name) + " takes no value";
      return false;
    }
    // The setter may have stored a value before refusing it, which does no harm because `parsed`
    // is dropped on failure.
    if (!option->set(value, parsed)) {
      error = "bad value \"" + std::string(value) + "\" for " + std::string(name) + ": expected " +
              option->expected;
      return false;
    }
  }
  // Checked after the loop so the order of the options does not matter. The test on level asks
  // whether it was given, so "--level 0" conflicts as well.
  if (!parsed.scene.empty() && parsed.level) {
    error = "--scene and --level name two different first scenes; give one";
    return false;
  }
  // Headless runs draw nothing, and without --seconds they would run on for ever waiting for the shot.
  if (parsed.headless && !parsed.screenshot.empty()) {
    // The message names --replay too, since that option alone also makes a run headless.
    error =
        "--screenshot draws the picture and needs the renderer; leave out --headless and --replay "
        "(SDL_VIDEODRIVER=offscreen renders without a display)";
    return false;
  }
  if (!parsed.replay.empty() && (!parsed.script.empty() || !parsed.scene.empty() || parsed.level)) {
    error = "--replay brings its own script and first scene; leave out --script, --scene and --level";
    return false;
  }
  // The only write to out, reached once every check has passed.
  out = std::move(parsed);
  return true;
}

// Starts at 1 to skip the program name. With no further arguments the list is empty and the parse
// succeeds with the defaults.
bool CommandLine::Parse(int argc, char** argv, GameOptions& out, std::string& error) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return Parse(args, out, error);
}

// Written by hand, not generated from the option table: a new option needs a line here as well,
// and the defaults quoted must be kept in step with GameOptions.
std::string CommandLine::Usage() {
  return "usage: zephra [options]\n"
         "\n"
         "  --headless          run without a window or audio\n"
         "  --scene FILE        start in this scene file\n"
         "  --level N           start in scene N of the scene list (0 is the level selection)\n"
         "  --seconds S         run S real seconds, then quit\n"
         "  --dt SECONDS        fixed real frame time of headless and screenshot runs (default 1/60)\n"
         "  --seed N            seed of the run's random numbers (default 1)\n"
         "  --prefs PATH        preferences file (default $ZEPHRA_PREFS or the XDG data folder)\n"
         "  --script FILE       run the timed steps of a scenario script\n"
         "  --trace FILE        write a JSON-lines trace of the run\n"
         "  --trace-every S     real seconds between the trace's state events (default 0.5)\n"
         "  --screen WxH        screen size of a headless run or a screenshot (default 1280x720)\n"
         "  --record FILE       record the run's input, script steps and frame times as a script\n"
         "  --replay FILE       replay a recording headless, frame for frame\n"
         "  --screenshot FILE   render in fixed steps of --dt, save the frame at --at seconds as PNG, quit\n"
         "  --at S              when to take the screenshot, real seconds (default 1)\n"
         "  --fullscreen        fullscreen window (remembered; F11 or Alt+Enter toggles)\n"
         "  --windowed          window, not fullscreen (remembered)\n"
         "  --touch-mouse       the mouse also acts as a finger, to try the touch controls\n"
         "  --render-scale S    draw the 3D image at S (0.25 to 1) of the window's size; by default it\n"
         "                      is drawn full size, smaller while frames take longer than 1/30 s\n"
         "  --autopilot         a bot flies the level through the spheres, using the player's controls\n"
         "  --inspector         open the object inspector (F1 toggles it)\n"
         "  --perf-overlay      show the performance overlay (F3 toggles it)\n"
         "  --mute              no sound device (the game runs silent)\n"
         "  --help              print this text\n"
         "  --version           print the version\n"
         "\n"
         "keys: F11 or Alt+Enter fullscreen, F12 screenshot (into $XDG_DATA_HOME/zephra/screenshots),\n"
         "      F1 inspector, F3 performance overlay\n"
         "exit codes: 0 normal run, 2 usage error, 3 the first scene cannot be loaded,\n"
         "            4 no display (use --headless), 5 the renderer cannot start\n";
}

}  // namespace game
