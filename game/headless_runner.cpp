// Start-up, the fixed-step frame loop and shutdown of a headless run.
#include "game/headless_runner.h"

#include <cstdio>
#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/content_paths.h"
#include "game/game_registry.h"
#include "game/scenario_script.h"
#include "game/script_actions.h"
#include "game/trace_writer.h"

namespace game {
namespace {
constexpr double TIME_EPSILON = 1e-9;  // frames × dt may land a hair below the limit it should reach
}

HeadlessRunner::HeadlessRunner(GameOptions options) : _options(std::move(options)) {}

int HeadlessRunner::Run() {
  engine::Log::EchoToStderr(true);
  engine::Engine engine;
  TraceWriter trace;
  ScenarioScript script;

  if (!_options.trace.empty()) {
    std::string error;
    if (!trace.Open(_options.trace, error)) {
      std::fprintf(stderr, "zephra: %s\n", error.c_str());
      return EXIT_USAGE;
    }
    // The engine's frame count, not ours: events fired inside a frame already belong to it.
    trace.SetClock([dt = _options.dt] { return static_cast<double>(engine::Time::FrameCount()) * dt; });
    trace.Attach(engine);
  }

  if (int code = StartUp(engine, script); code != EXIT_OK) {
    trace.Exit(code);
    return code;
  }
  Loop(engine, trace, script);

  // Unload first, so what the last scene's disable and destroy hooks write is saved and traced.
  engine.SetScene(nullptr);
  engine::Prefs::Save();
  trace.Exit(EXIT_OK);
  trace.Detach();
  return EXIT_OK;
}

int HeadlessRunner::StartUp(engine::Engine& engine, ScenarioScript& script) {
  if (!_options.ignored.empty()) {
    std::string names;
    for (const std::string& n : _options.ignored) names += (names.empty() ? "" : ", ") + n;
    engine::Log::Info("Not available in this build yet, ignored: " + names);
  }
  if (!_options.headless) {
    engine::Log::Info("This build has no window yet; running headless.");
    if (!_options.seconds) {
      _options.seconds = WINDOWLESS_SECONDS;
      _reportProgress = true;
    }
  }

  engine::Random::Seed(_options.seed);
  engine::Prefs::Open(_options.prefs.empty() ? engine::Prefs::DefaultPath() : _options.prefs);
  GameRegistry::RegisterAllComponents();

  if (!_options.script.empty()) {
    std::string error;
    if (!script.LoadFile(_options.script, error)) {
      engine::Log::Error(error);
      return EXIT_USAGE;
    }
  }

  std::string listError;
  const std::string listFile = ContentPaths::SceneListFile();
  if (!engine.LoadSceneList(listFile, listError)) {
    if (_options.scene.empty()) {
      engine::Log::Error(listError);
      return EXIT_FIRST_SCENE;
    }
    engine::Log::Warning(listError + " (starting from --scene without a scene list)");
  }

  std::string error;
  bool loaded = false;
  if (!_options.scene.empty()) {
    loaded = engine.LoadSceneFileNow(_options.scene, error);
  } else {
    loaded = engine.LoadSceneNow(_options.level.value_or(0), error);
  }
  if (!loaded) {
    // The loader's message names the file, the JSON path or line, and the reason.
    engine::Log::Error(error);
    return EXIT_FIRST_SCENE;
  }
  return EXIT_OK;
}

void HeadlessRunner::Loop(engine::Engine& engine, TraceWriter& trace, ScenarioScript& script) {
  const double dt = _options.dt;
  double nextProgress = PROGRESS_INTERVAL;
  ScriptContext ctx{engine, trace, script.Name()};

  while (!engine::Application::QuitRequested()) {
    const double now = static_cast<double>(_frames) * dt;
    if (_options.seconds && now + TIME_EPSILON >= *_options.seconds) break;

    engine.Frame(dt);
    ++_frames;
    const double realTime = static_cast<double>(_frames) * dt;

    script.RunDue(realTime, ctx);
    trace.AfterFrame();

    if (_reportProgress && realTime + TIME_EPSILON >= nextProgress) {
      engine::Scene* scene = engine.ActiveScene();
      std::printf("%s  t=%.1f s  frame %lld\n", scene ? scene->Name().c_str() : "(no scene)", realTime,
                  static_cast<long long>(_frames));
      std::fflush(stdout);
      nextProgress += PROGRESS_INTERVAL;
    }
  }
}

}  // namespace game
