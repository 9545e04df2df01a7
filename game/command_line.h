// The executable's options and their parsing, with the usage text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

struct GameOptions {
  bool headless = false;
  std::string scene;              // a scene file outside (or inside) the scene list
  std::optional<int> level;       // a scene-list index
  std::optional<double> seconds;  // real seconds to run, then quit
  double dt = 1.0 / 60.0;         // fixed real frame time
  double traceEvery = 0.5;        // real seconds between the trace's state events
  int screenWidth = 1280;         // the screen of a headless run
  int screenHeight = 720;
  std::uint64_t seed = 1;
  std::string prefs;  // empty: the store's default path
  std::string script;
  std::string trace;
  std::string record;  // write the run's raw input, steps and frame times as a replayable script
  std::string replay;  // run a recording headless with its own settings and frame times
  // A replay's recorded preferences object as JSON text: the store starts from it, in memory only.
  std::string replayPrefs;
  bool help = false;
  bool version = false;
  // Window runs.
  std::string screenshot;              // write the frame at screenshotAt to this PNG, then quit
  std::optional<double> screenshotAt;  // real seconds; 1 when not given
  bool fullscreen = false;             // --fullscreen and --windowed: the later one wins, and is remembered
  bool windowed = false;
  bool touchMouse = false;   // the mouse also plays a finger, to try the touch controls
  bool inspector = false;    // start with the object inspector open (F1 toggles it)
  bool perfOverlay = false;  // start with the performance overlay shown (F3 toggles it)
  // The 3D image's share of the window's size, held fixed; unset, it is lowered in steps while frames
  // take longer than 1/30 s and raised again when they have room (screenshots stay at full size).
  std::optional<float> renderScale;
  // Accepted now so scripts and launchers stay valid; the features come later.
  bool autopilot = false;
  bool mute = false;
};

class CommandLine {
 public:
  // Accepts "--name value" and "--name=value"; a later repeat of an option wins.
  // False with a one-line reason on an unknown option, a missing or bad value, or a stray argument.
  static bool Parse(const std::vector<std::string>& args, GameOptions& out, std::string& error);
  static bool Parse(int argc, char** argv, GameOptions& out, std::string& error);

  static std::string Usage();
};

}  // namespace game
