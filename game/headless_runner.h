// The headless game: fixed-dt frames with the script and the trace, no window, no GL.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/command_line.h"
#include "game/game_session.h"

namespace game {

class HeadlessRunner {
 public:
  static constexpr int EXIT_OK = GameSession::EXIT_OK;
  static constexpr int EXIT_USAGE = GameSession::EXIT_USAGE;
  static constexpr int EXIT_FIRST_SCENE = GameSession::EXIT_FIRST_SCENE;
  static constexpr double PROGRESS_INTERVAL = 5.0;  // a run without --seconds says how far it got

  explicit HeadlessRunner(GameOptions options);

  // The whole run; returns the process exit code. The trace's last line is `exit` with that code.
  //
  // Each iteration: Engine::Frame(dt), then the script's due steps (real time = frames × dt, so a
  // step with `at` runs right after the first frame whose end reaches it, before the next frame
  // starts; a `load` it requests is done at the end of that next frame), then the periodic trace
  // state and, without --seconds, the progress line. The loop ends before a frame that would start
  // at or past --seconds, or once Application::Quit was called (by gameplay or a `quit` step).
  //
  // --replay FILE: the recording's settings (seed, first scene, screen, mouse as finger, autopilot,
  // preferences, copied into a temporary file that is removed afterwards) replace the options, the
  // recording runs as the script, its steps stamped 0 run before the first frame, and each frame
  // takes the recorded frame time; the run ends after the last recorded frame. Real time is frames
  // × dt when the recording had a fixed dt, else the sum of the frame times so far, as the window
  // counts it.
  int Run();

 private:
  bool PrepareReplay(std::string& error);
  double RealTime() const;
  void Loop(GameSession& session);

  GameOptions _options;
  std::int64_t _frames = 0;
  // A replay's frame times and clock.
  bool _replaying = false;
  std::vector<double> _frameTimes;
  std::optional<double> _replayFixedDt;
  double _summedTime = 0.0;
};

}  // namespace game
