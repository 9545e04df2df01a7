// HeadlessFlight: the game as a headless run builds it (session, null render and audio back ends, the
// autopilot), started in one level and stepped at a fixed dt, for the whole-game benchmarks.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/autopilot.h"
#include "game/command_line.h"
#include "game/game_session.h"

namespace bench_support {

class HeadlessFlight {
 public:
  static constexpr double DT = 1.0 / 60.0;

  static game::GameOptions Options(int level) {
    game::GameOptions options;
    options.headless = true;
    options.level = level;
    options.autopilot = true;
    options.dt = DT;
    // A private store, so a run never reads or writes the player's settings.
    options.prefs = "/tmp/zephra-bench-prefs-" + std::to_string(getpid()) + ".json";
    return options;
  }

  // Everything up to the loaded first scene, as HeadlessRunner::Run does it.
  explicit HeadlessFlight(int level) : _session(Options(level)), _prefs(_session.Options().prefs) {
    _session.Runtime().ScreenSize(1280, 720);
    _session.RecordFixedFrameTime(DT);
    const int code = _session.StartUp([] { return static_cast<double>(engine::Time::FrameCount()) * DT; });
    engine::Log::EchoToStderr(false);
    _ok = code == game::GameSession::EXIT_OK;
    if (!_ok) std::fprintf(stderr, "bench: level %d did not start (exit code %d)\n", level, code);
  }
  ~HeadlessFlight() {
    _session.Finish(game::GameSession::EXIT_OK);
    std::remove(_prefs.c_str());
  }
  HeadlessFlight(const HeadlessFlight&) = delete;
  HeadlessFlight& operator=(const HeadlessFlight&) = delete;

  bool Ok() const { return _ok; }
  game::GameSession& Session() { return _session; }
  engine::Engine& Engine() { return _session.Engine(); }

  // One frame of the headless loop: the engine's frame, then the script and trace work after it.
  void Frame() {
    _session.Engine().Frame(DT);
    ++_frames;
    _session.AfterFrame(static_cast<double>(_frames) * DT, DT);
  }
  void RunFor(double seconds) {
    const long frames = static_cast<long>(seconds / DT + 0.5);
    for (long i = 0; i < frames; ++i) Frame();
  }

  // Frames until the autopilot is past the menu, the start sequence and the take-off and chasing spheres
  // (at most maxSeconds); then `settle` more seconds. False when it never got there.
  bool WarmUpToFlight(double maxSeconds, double settle) {
    for (double t = 0.0; t < maxSeconds && !Pursuing(); t += DT) Frame();
    if (!Pursuing()) return false;
    RunFor(settle);
    return InFlight();
  }

  bool Pursuing() { return _session.GetAutopilot().CurrentPhase() == game::Autopilot::Phase::Pursuing; }

  // True while the autopilot is in the air working through the spheres.
  bool InFlight() {
    const game::Autopilot::Phase phase = _session.GetAutopilot().CurrentPhase();
    return phase == game::Autopilot::Phase::Climbing || phase == game::Autopilot::Phase::Pursuing;
  }

 private:
  game::GameSession _session;
  std::string _prefs;
  bool _ok = false;
  long _frames = 0;
};

}  // namespace bench_support
