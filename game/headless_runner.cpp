// The fixed-step frame loop of a headless run.
#include "game/headless_runner.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/game_state_probe.h"

namespace game {
namespace {
constexpr double TIME_EPSILON = 1e-9;  // frames × dt may land a hair below the limit it should reach
}

HeadlessRunner::HeadlessRunner(GameOptions options) : _options(std::move(options)) {}

int HeadlessRunner::Run() {
  GameSession session(_options);
  // Before the first scene: its canvases lay out against this screen.
  session.Runtime().ScreenSize(_options.screenWidth, _options.screenHeight);
  // The engine's frame count, not ours: events fired inside a frame already belong to it.
  const int code =
      session.StartUp([dt = _options.dt] { return static_cast<double>(engine::Time::FrameCount()) * dt; });
  if (code != EXIT_OK) return code;
  if (!_options.screenshot.empty())
    engine::Log::Warning("--screenshot needs a window; a headless run takes none");
  Loop(session);
  return session.Finish(EXIT_OK);
}

void HeadlessRunner::Loop(GameSession& session) {
  engine::Engine& engine = session.Engine();
  const double dt = _options.dt;
  // The autopilot demo always shows how it goes; a plain run only when it has no end of its own.
  const bool reportProgress = !_options.seconds.has_value() || _options.autopilot;
  double nextProgress = PROGRESS_INTERVAL;
  constexpr double LOOK_INTERVAL = 0.5;
  double nextLook = LOOK_INTERVAL;
  int clears = 0;
  bool cleared = false;

  while (!engine::Application::QuitRequested()) {
    const double now = static_cast<double>(_frames) * dt;
    if (_options.seconds && now + TIME_EPSILON >= *_options.seconds) break;

    engine.Frame(dt);
    ++_frames;
    const double realTime = static_cast<double>(_frames) * dt;
    session.AfterFrame(realTime);

    // Looked at twice a second: a clear holds its full count for seconds of slow motion.
    if (!reportProgress || realTime + TIME_EPSILON < nextLook) continue;
    nextLook += LOOK_INTERVAL;
    nlohmann::json state;
    GameStateProbe::Fill(state);
    const int collected =
        state.value("collected", nlohmann::json()).is_number() ? state["collected"].get<int>() : 0;
    const int total = state.value("total", nlohmann::json()).is_number() ? state["total"].get<int>() : 0;
    if (total > 0 && collected == total && !cleared) ++clears;
    cleared = total > 0 && collected == total;
    if (realTime + TIME_EPSILON < nextProgress) continue;
    engine::Scene* scene = engine.ActiveScene();
    const double fuel = state.value("fuel", nlohmann::json()).is_number() ? state["fuel"].get<double>() : 0.0;
    std::printf("%-12s t=%6.1f s  fuel %4.0f%%  spheres %d/%d  %s\n",
                scene ? scene->Name().c_str() : "(no scene)", realTime, fuel * 100.0, collected, total,
                session.GetAutopilot().Enabled() ? std::string(session.GetAutopilot().Status()).c_str() : "");
    std::fflush(stdout);
    nextProgress += PROGRESS_INTERVAL;
  }
  if (reportProgress && _options.autopilot) {
    std::printf("Demo over after %.1f s: %d level clear%s.\n", static_cast<double>(_frames) * dt, clears,
                clears == 1 ? "" : "s");
  }
}

}  // namespace game
