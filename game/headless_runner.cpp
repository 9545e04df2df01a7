// The fixed-step frame loop of a headless run.
#include "game/headless_runner.h"

#include <cstdio>
#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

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
  const bool reportProgress = !_options.seconds.has_value();
  double nextProgress = PROGRESS_INTERVAL;

  while (!engine::Application::QuitRequested()) {
    const double now = static_cast<double>(_frames) * dt;
    if (_options.seconds && now + TIME_EPSILON >= *_options.seconds) break;

    engine.Frame(dt);
    ++_frames;
    const double realTime = static_cast<double>(_frames) * dt;
    session.AfterFrame(realTime);

    if (reportProgress && realTime + TIME_EPSILON >= nextProgress) {
      engine::Scene* scene = engine.ActiveScene();
      std::printf("%s  t=%.1f s  frame %lld\n", scene ? scene->Name().c_str() : "(no scene)", realTime,
                  static_cast<long long>(_frames));
      std::fflush(stdout);
      nextProgress += PROGRESS_INTERVAL;
    }
  }
}

}  // namespace game
