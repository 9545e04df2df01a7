// What every run shares, windowed or headless: the runtime, start-up from the options, script, trace,
// shutdown.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/runtime/runtime.h"
#include "game/autopilot.h"
#include "game/command_line.h"
#include "game/input_recorder.h"
#include "game/scenario_script.h"
#include "game/script_actions.h"
#include "game/trace_writer.h"

namespace game {

class GameSession {
 public:
  static constexpr int EXIT_OK = 0;
  static constexpr int EXIT_USAGE = 2;        // also a trace or script that cannot be used
  static constexpr int EXIT_FIRST_SCENE = 3;  // the first scene cannot be loaded
  // 4 and 5 are the window's (no display, the renderer cannot start).
  static constexpr int EXIT_RECORDING = 6;  // the --record file could not be written whole

  // The runtime is built here (a render back end in runtimeOptions, or the null one).
  explicit GameSession(const GameOptions& options, engine::RuntimeOptions runtimeOptions = {});
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // Opens the prefs store the options name (the default path when none), unless it is open there already.
  static void OpenPrefs(const GameOptions& options);

  // A recording made by this session says that every frame took exactly dt (headless runs); without
  // it the recording's clock is the sum of the frame times (window runs). Before StartUp.
  void RecordFixedFrameTime(double dt) { _fixedDt = dt; }

  // In order: the stderr log, the trace (opened and attached, `t` read from traceClock, with the
  // game's periodic state), the seed, the prefs store, the recording
  // (--record: opened with the settings, listening to the input state), the component registry, the
  // script, the scene list and the first scene. Returns EXIT_OK, or the code to exit with (the trace
  // has ended then).
  int StartUp(std::function<double()> traceClock);

  // After each frame: the script steps due at realTime (seconds since the start), the frame time
  // frameDt for a recording (a run without --record may leave it out), then the trace's periodic state.
  void AfterFrame(double realTime, double frameDt = 0.0);
  // The script steps due at realTime, nothing else (a replay's steps before its first frame).
  void RunScriptDue(double realTime);

  // Unloads the scene first, so what its last disable and destroy hooks write is saved and traced;
  // saves the prefs; ends the trace with code, or with EXIT_RECORDING when code is EXIT_OK and the
  // recording could not be written whole. Returns that code.
  int Finish(int code);

  engine::Runtime& Runtime() { return *_runtime; }
  engine::Engine& Engine() { return _runtime->GetEngine(); }
  TraceWriter& Trace() { return _trace; }
  Autopilot& GetAutopilot() { return _autopilot; }
  InputRecorder& Recorder() { return _recorder; }
  const GameOptions& Options() const { return _options; }

 private:
  GameOptions _options;
  // Before the runtime: it hands the virtual axes back while the scene unloads.
  Autopilot _autopilot;
  std::unique_ptr<engine::Runtime> _runtime;
  TraceWriter _trace;
  InputRecorder _recorder;
  std::optional<double> _fixedDt;
  ScenarioScript _script;
  std::unique_ptr<ScriptContext> _context;
};

}  // namespace game
