// The headless game: start-up from the options, fixed-dt frames with the script and the trace, shutdown.
#pragma once

#include <cstdint>

#include "game/command_line.h"

namespace engine {
class Engine;
}

namespace game {

class ScenarioScript;
class TraceWriter;

class HeadlessRunner {
 public:
  static constexpr int EXIT_OK = 0;
  static constexpr int EXIT_USAGE = 2;                // also a trace or script that cannot be used
  static constexpr int EXIT_FIRST_SCENE = 3;          // the first scene cannot be loaded
  static constexpr double WINDOWLESS_SECONDS = 20.0;  // a run asked for a window, in a build without one
  static constexpr double PROGRESS_INTERVAL = 5.0;

  explicit HeadlessRunner(GameOptions options);

  // The whole run; returns the process exit code. The trace's last line is `exit` with that code.
  //
  // Each iteration: Engine::Frame(dt), then the script's due steps (real time = frames × dt, so a
  // step with `at` runs right after the first frame whose end reaches it, before the next frame
  // starts; a `load` it requests is done at the end of that next frame), then the periodic trace
  // state and the progress line. The loop ends before a frame that would start at or past
  // --seconds, or once Application::Quit was called (by gameplay or a `quit` step).
  int Run();

 private:
  int StartUp(engine::Engine& engine, ScenarioScript& script);
  void Loop(engine::Engine& engine, TraceWriter& trace, ScenarioScript& script);

  GameOptions _options;
  std::int64_t _frames = 0;
  bool _reportProgress = false;  // the stand-in for a windowed run without --seconds
};

}  // namespace game
