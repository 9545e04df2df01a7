// The fixed-step frame loop of a headless run.
#include "game/headless_runner.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/json_reader.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/game_state_probe.h"
#include "game/replay_script_actions.h"
#include "game/scenario_script.h"

namespace game {
namespace {
constexpr double TIME_EPSILON = 1e-9;  // frames × dt may land a hair below the limit it should reach

// JSON whose root is an object with a "name" string and only the keys a scene file has. Whether the
// scene then builds is the loader's to say, with its usual errors.
bool LooksLikeSceneFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  engine::JsonLimits limits;
  limits.comments = true;
  nlohmann::json doc;
  std::string ignored;
  if (!engine::JsonReader::Load(path, limits, doc, ignored) || !doc.is_object()) return false;
  const auto name = doc.find("name");
  if (name == doc.end() || !name->is_string()) return false;
  for (const auto& [key, value] : doc.items()) {
    if (key != "name" && key != "templates" && key != "objects") return false;
  }
  return true;
}
}  // namespace

HeadlessRunner::HeadlessRunner(GameOptions options) : _options(std::move(options)) {}

bool HeadlessRunner::PrepareReplay(std::string& error) {
  ScenarioScript recording;
  if (!recording.LoadFile(_options.replay, error)) return false;
  const nlohmann::json& settings = recording.Recording();
  if (settings.is_null()) {
    error = _options.replay + ": not a recording (it has no \"recording\" step)";
    return false;
  }
  const std::string platform = settings.value("platform", std::string("native"));
  if (platform != ReplayScriptActions::Platform()) {
    error =
        _options.replay + ": recorded in the " + platform + " build, and this is the " +
        ReplayScriptActions::Platform() +
        " build; their sine, cosine and other trigonometric functions differ in the last bits, so the flight "
        "would part from the recording: replay it in the kind of build that made it";
    return false;
  }
  if (recording.FrameTimes().empty()) {
    error = _options.replay + ": the recording holds no frames";
    return false;
  }
  if (recording.CutShort()) {
    engine::Log::Warning(_options.replay +
                         ": the recording stops early (its run ended without closing it); " +
                         "replaying its " + std::to_string(recording.FrameTimes().size()) + " frames");
  }
  _frameTimes = recording.FrameTimes();
  _options.script = _options.replay;
  _options.seed = settings.at("seed").get<std::uint64_t>();
  if (settings.contains("scene")) {
    _options.scene = settings.at("scene").get<std::string>();
    if (!LooksLikeSceneFile(_options.scene)) {
      // A recording from elsewhere may name any file: its content never reaches the error or the log.
      error =
          _options.replay + ": the recorded \"scene\" " + _options.scene + " is not a readable scene file";
      return false;
    }
  } else {
    _options.level = settings.value("level", 0);
  }
  if (const auto screen = settings.find("screen"); screen != settings.end()) {
    _options.screenWidth = (*screen)[0].get<int>();
    _options.screenHeight = (*screen)[1].get<int>();
  }
  _options.touchMouse = settings.value("touchMouse", false);
  _options.autopilot = settings.value("autopilot", false);
  if (const auto dt = settings.find("dt"); dt != settings.end() && dt->is_number()) {
    _replayFixedDt = dt->get<double>();
    _options.dt = *_replayFixedDt;
  }
  // The recorded preferences stay in memory: the run may save, and the player's file stays.
  _options.replayPrefs = settings.value("prefs", nlohmann::json::object()).dump();
  _replaying = true;
  return true;
}

double HeadlessRunner::RealTime() const {
  if (_replaying && !_replayFixedDt) return _summedTime;
  return static_cast<double>(_frames) * _options.dt;
}

int HeadlessRunner::Run() {
  if (!_options.replay.empty()) {
    std::string error;
    const bool ready = PrepareReplay(error);
    if (!ready) {
      std::fprintf(stderr, "zephra: %s\n", error.c_str());
      return EXIT_USAGE;
    }
  }
  int code = EXIT_OK;
  {
    GameSession session(_options);
    // Before the first scene: its canvases lay out against this screen.
    session.Runtime().ScreenSize(_options.screenWidth, _options.screenHeight);
    if (_options.touchMouse) session.Runtime().Input().MouseAsTouch(true);
    session.RecordFixedFrameTime(_options.dt);
    std::function<double()> clock;
    if (_replaying && !_replayFixedDt) {
      // As a window run counts: the frame times summed once each frame has ended.
      clock = [this] { return _summedTime; };
    } else {
      // The engine's frame count, not ours: events fired inside a frame already belong to it.
      clock = [dt = _options.dt] { return static_cast<double>(engine::Time::FrameCount()) * dt; };
    }
    code = session.StartUp(std::move(clock));
    if (code == EXIT_OK) {
      if (!_options.screenshot.empty())
        engine::Log::Warning("--screenshot needs a window; a headless run takes none");
      // What the recorded run applied in its first frame was pushed before that frame.
      if (_replaying) session.RunScriptDue(0.0);
      Loop(session);
      code = session.Finish(EXIT_OK);
    }
  }
  return code;
}

void HeadlessRunner::Loop(GameSession& session) {
  engine::Engine& engine = session.Engine();
  const double dt = _options.dt;
  // The autopilot demo always shows how it goes; a plain run only when it has no end of its own.
  const bool reportProgress = !_replaying && (!_options.seconds.has_value() || _options.autopilot);
  double nextProgress = PROGRESS_INTERVAL;
  constexpr double LOOK_INTERVAL = 0.5;
  double nextLook = LOOK_INTERVAL;
  int clears = 0;
  bool cleared = false;

  while (!engine::Application::QuitRequested()) {
    const double now = RealTime();
    if (_options.seconds && now + TIME_EPSILON >= *_options.seconds) break;
    if (_replaying && _frames >= static_cast<std::int64_t>(_frameTimes.size())) break;

    const double frameDt = _replaying ? _frameTimes[static_cast<std::size_t>(_frames)] : dt;
    engine.Frame(frameDt);
    ++_frames;
    _summedTime += frameDt;
    const double realTime = RealTime();
    session.AfterFrame(realTime, frameDt);

    // Looked at twice a second: a clear holds its full count for seconds of slow motion.
    if (!reportProgress || realTime + TIME_EPSILON < nextLook) continue;
    nextLook += LOOK_INTERVAL;
    // Plain values, not the trace's JSON: this loop stays free of allocation like the frames it runs.
    // The spheres at every look, the rest only for a line.
    const GameStateSnapshot progress = GameStateProbe::ReadProgress();
    const int collected = progress.collected.value_or(0);
    const int total = progress.total.value_or(0);
    if (total > 0 && collected == total && !cleared) ++clears;
    cleared = total > 0 && collected == total;
    if (realTime + TIME_EPSILON < nextProgress) continue;
    engine::Scene* scene = engine.ActiveScene();
    const double fuel = GameStateProbe::Read().fuel.value_or(0.0f);
    const std::string_view status =
        session.GetAutopilot().Enabled() ? session.GetAutopilot().Status() : std::string_view("");
    std::printf("%-12s t=%6.1f s  fuel %4.0f%%  spheres %d/%d  %.*s\n",
                scene ? scene->Name().c_str() : "(no scene)", realTime, fuel * 100.0, collected, total,
                static_cast<int>(status.size()), status.data());
    std::fflush(stdout);
    nextProgress += PROGRESS_INTERVAL;
  }
  if (reportProgress && _options.autopilot) {
    std::printf("Demo over after %.1f s: %d level clear%s.\n", RealTime(), clears, clears == 1 ? "" : "s");
  }
}

}  // namespace game
