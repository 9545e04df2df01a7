// The start-up both runners share, and the per-frame script and trace work.
#include "game/game_session.h"

#include <cstdio>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "game/content/audio_library.h"
#include "game/content/model_library.h"
#include "game/content_paths.h"
#include "game/game_registry.h"
#include "game/game_state_probe.h"

namespace game {

namespace {
// The ad identifiers and simulation settings are content, never code.
engine::RuntimeOptions WithAdsSettings(engine::RuntimeOptions options) {
  options.adsSettings = engine::AdsSettings::Load(ContentPaths::ContentDir() + "/ads.json");
  return options;
}
}  // namespace

GameSession::GameSession(const GameOptions& options, engine::RuntimeOptions runtimeOptions)
    : _options(options),
      _runtime(std::make_unique<engine::Runtime>(WithAdsSettings(std::move(runtimeOptions)))) {
  // After the input system, so the bot's axes are set on the frame's fresh input.
  _runtime->GetEngine().AddSystem(&_autopilot);
  if (_options.autopilot) _autopilot.Enable(true);
}

// The trace goes before the runtime, whose systems it listens to.
GameSession::~GameSession() {
  _trace.Detach();
  _runtime.reset();
}

void GameSession::OpenPrefs(const GameOptions& options) {
  const std::string path = options.prefs.empty() ? engine::Prefs::DefaultPath() : options.prefs;
  if (engine::Prefs::Path() != path || path.empty()) engine::Prefs::Open(path);
}

int GameSession::StartUp(std::function<double()> traceClock) {
  engine::Log::EchoToStderr(true);
  engine::Engine& engine = Engine();

  if (!_options.trace.empty()) {
    std::string error;
    if (!_trace.Open(_options.trace, error)) {
      std::fprintf(stderr, "zephra: %s\n", error.c_str());
      return EXIT_USAGE;
    }
    _trace.SetClock(std::move(traceClock));
    _trace.StateInterval(_options.traceEvery);
    _trace.Attach(engine);
    _trace.AddStateProvider(&GameStateProbe::Fill);
  }
  const auto fail = [this](int code) {
    _trace.Exit(code);
    return code;
  };

  if (!_options.ignored.empty()) {
    std::string names;
    for (const std::string& n : _options.ignored) names += (names.empty() ? "" : ", ") + n;
    engine::Log::Info("Not available in this build yet, ignored: " + names);
  }

  engine::Random::Seed(_options.seed);
  OpenPrefs(_options);
  GameRegistry::RegisterAllComponents();
  // The content scene files name: procedural meshes and terrains, synthesized clips.
  ModelLibrary::RegisterAll();
  // Nobody hears a headless run: silent clips of the same names and lengths give the same trace.
  if (_options.headless) {
    AudioLibrary::RegisterSilent();
  } else {
    AudioLibrary::RegisterAll();
  }

  if (!_options.script.empty()) {
    std::string error;
    if (!_script.LoadFile(_options.script, error)) {
      engine::Log::Error(error);
      return fail(EXIT_USAGE);
    }
  }
  _context = std::make_unique<ScriptContext>(ScriptContext{engine, _trace, _script.Name()});

  std::string listError;
  const std::string listFile = ContentPaths::SceneListFile();
  if (!engine.LoadSceneList(listFile, listError)) {
    if (_options.scene.empty()) {
      engine::Log::Error(listError);
      return fail(EXIT_FIRST_SCENE);
    }
    engine::Log::Warning(listError + " (starting from --scene without a scene list)");
  }

  std::string error;
  const bool loaded = !_options.scene.empty() ? engine.LoadSceneFileNow(_options.scene, error)
                                              : engine.LoadSceneNow(_options.level.value_or(0), error);
  if (!loaded) {
    // The loader's message names the file, the JSON path or line, and the reason.
    engine::Log::Error(error);
    return fail(EXIT_FIRST_SCENE);
  }
  return EXIT_OK;
}

void GameSession::AfterFrame(double realTime) {
  if (_context) _script.RunDue(realTime, *_context);
  _trace.AfterFrame();
}

int GameSession::Finish(int code) {
  Engine().SetScene(nullptr);
  engine::Prefs::Save();
  _trace.Exit(code);
  _trace.Detach();
  return code;
}

}  // namespace game
