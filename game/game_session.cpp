// The start-up both runners share, and the per-frame script and trace work.
#include "game/game_session.h"

#include <cstdio>
#include <filesystem>
#include <utility>

#include "engine/core/json_reader.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_system.h"
#include "game/content/audio_library.h"
#include "game/content/model_library.h"
#include "game/content_paths.h"
#include "game/game_registry.h"
#include "game/game_state_probe.h"
#include "game/replay_prefs.h"
#include "game/replay_script_actions.h"

namespace game {

namespace {
// At most the prefs file's own cap; duplicate keys as the store reads them (the later one wins).
const engine::JsonLimits& PrefsCopyLimits() {
  static const engine::JsonLimits limits = [] {
    engine::JsonLimits l;
    l.maxBytes = static_cast<std::size_t>(engine::Prefs::MAX_FILE_BYTES);
    l.duplicateKeysReplace = true;
    l.noun = "a prefs file";
    return l;
  }();
  return limits;
}

// The preferences as the run starts from them, so a replay starts from the same settings: the file's
// object, or a replay's own recorded one. Anything unreadable records as no settings.
nlohmann::ordered_json PrefsObject(const GameOptions& options) {
  nlohmann::ordered_json doc;
  std::string error;
  if (!options.replayPrefs.empty()) {
    if (!engine::JsonReader::Parse(options.replayPrefs, "recorded prefs", PrefsCopyLimits(), doc, error)) {
      engine::Log::Warning(error);
    }
    return doc.is_object() ? doc : nlohmann::ordered_json::object();
  }
  const std::string& path = engine::Prefs::Path();
  std::error_code ec;
  // Only a regular file: a pipe at the path would block the start.
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return nlohmann::ordered_json::object();
  std::string text;
  if (!engine::JsonReader::ReadFile(path, PrefsCopyLimits(), text, error) ||
      !engine::JsonReader::Parse(text, path, PrefsCopyLimits(), doc, error)) {
    return nlohmann::ordered_json::object();  // the store has said what is wrong with the file
  }
  return doc.is_object() ? doc : nlohmann::ordered_json::object();
}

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
  _recorder.Close();
  _trace.Detach();
  _runtime.reset();
}

void GameSession::OpenPrefs(const GameOptions& options) {
  if (!options.replayPrefs.empty()) {
    ReplayPrefs::UseInMemory(PrefsObject(options));
    return;
  }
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

  engine::Random::Seed(_options.seed);
  OpenPrefs(_options);

  if (!_options.record.empty()) {
    nlohmann::ordered_json settings;
    settings["seed"] = _options.seed;
    if (!_options.scene.empty()) {
      std::error_code ec;
      const std::filesystem::path absolute = std::filesystem::absolute(_options.scene, ec);
      settings["scene"] = ec ? _options.scene : absolute.string();
    } else {
      settings["level"] = _options.level.value_or(0);
    }
    const engine::Vector2 screen = engine::UISystem::ScreenSize();
    settings["screen"] = {static_cast<int>(screen.x), static_cast<int>(screen.y)};
    settings["dt"] = _fixedDt ? nlohmann::ordered_json(*_fixedDt) : nlohmann::ordered_json(nullptr);
    settings["touchMouse"] = _runtime->Input().MouseAsTouch();
    settings["autopilot"] = _options.autopilot;
    settings["prefs"] = PrefsObject(_options);
    settings["platform"] = ReplayScriptActions::Platform();
    std::string error;
    if (!_recorder.Open(_options.record, settings, error)) {
      // A file that cannot be made is a wrong path; one that cannot be written to (a full disk) has been
      // logged by the recorder, and fails as a recording cut short would.
      if (_recorder.WriteFailed()) return fail(EXIT_RECORDING);
      engine::Log::Error(error);
      return fail(EXIT_USAGE);
    }
    _recorder.Attach(_runtime->Input().Raw());
  }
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
  _context->runtime = _runtime.get();
  if (_recorder.IsOpen()) _context->recorder = &_recorder;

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

void GameSession::AfterFrame(double realTime, double frameDt) {
  if (_context) _script.RunDue(realTime, *_context);
  _recorder.FrameDone(frameDt, realTime);
  _trace.AfterFrame();
}

void GameSession::RunScriptDue(double realTime) {
  if (_context) _script.RunDue(realTime, *_context);
}

int GameSession::Finish(int code) {
  Engine().SetScene(nullptr);
  _recorder.Close();
  engine::Prefs::Save();
  if (code == EXIT_OK && _recorder.WriteFailed()) code = EXIT_RECORDING;
  _trace.Exit(code);
  _trace.Detach();
  return code;
}

}  // namespace game
