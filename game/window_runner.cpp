// Window start-up (display, renderer, session), the frame callback, screenshots and shutdown.
#include "game/window_runner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/audio/openal/openal_audio_device.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/sdl/screenshot.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "engine/render/gl/gl_render_backend.h"
#include "engine/render/gl/gl_ui_overlay.h"
#include "engine/render/render_scale_governor.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"
#include "game/content_paths.h"
#include "game/debug_camera_toggle.h"
#include "game/desktop_control_defaults.h"
#include "game/dev_overlays.h"
#include "game/mouse_capture_policy.h"
#include "gameplay/level/start_level_controller.h"
#include "gameplay/ui/pause_controller.h"

namespace game {
namespace {
constexpr double TIME_EPSILON = 1e-9;
// Prefs key: 0 keeps a level running when the window loses focus.
constexpr const char* PAUSE_ON_FOCUS_LOSS_PREF = "pauseOnFocusLoss";

// A level that has started and is not paused yet pauses the way its pause button would; true if it did.
bool PauseRunningLevel(engine::Engine& engine) {
  if (engine::Prefs::GetInt(PAUSE_ON_FOCUS_LOSS_PREF, 1) == 0) return false;
  engine::Scene* scene = engine.ActiveScene();
  if (!scene) return false;
  const auto* start = scene->FindObjectOfType<Zephra::StartLevelController>();
  auto* pause = scene->FindObjectOfType<Zephra::PauseController>();
  if (!start || !start->levelStarted() || !pause || pause->IsPaused()) return false;
  engine::Log::Info("Window lost focus: level paused");
  pause->Pause();
  return true;
}
}  // namespace

// Everything a run holds, in the order it is built: members go in reverse, so the platform (whose GL
// context the renderer's objects live in) goes last, the session (whose back end calls the UI overlay)
// before the overlay, and the dev panels (painted by the overlay, reading the session) first of all.
struct WindowRunner::State {
  explicit State(GameOptions runOptions)
      : options(std::move(runOptions)),
        screenshotRun(!options.screenshot.empty()),
        shotAt(options.screenshotAt.value_or(DEFAULT_SCREENSHOT_AT)) {}
  ~State() {
    if (ui && overlays) {
      ui->RemovePanel(&overlays->Inspector());
      ui->RemovePanel(&overlays->Perf());
    }
  }
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  int Start();
  bool Frame(double realDt);
  void End();

  GameOptions options;
  const bool screenshotRun;
  const double shotAt;
  std::int64_t frames = 0;
  double realTime = 0.0;
  int exitCode = GameSession::EXIT_OK;  // what the frames decided (a failed screenshot)
  double frameWork = 0.0;               // seconds spent in the engine's frames, for the closing summary
  double renderWork = 0.0;  // of which in the render phase, while the perf overlay times the phases
  double timedWork = 0.0;
  std::int64_t timedFrames = 0;
  int finalCode = GameSession::EXIT_OK;  // what the run returns, once it has ended

  engine::SdlPlatform platform;
  std::unique_ptr<engine::GlRenderBackend> backend;  // until the runtime takes it
  std::unique_ptr<engine::GlUiOverlay> ui;
  std::unique_ptr<GameSession> session;
  std::unique_ptr<DevOverlays> overlays;

  const engine::GlRenderBackend* gl = nullptr;  // owned by the runtime once it starts
  engine::RenderSystem* render = nullptr;
  std::optional<engine::RenderScaleGovernor> renderScale;
  MouseCapturePolicy mouseCapture;
};

int WindowRunner::State::Start() {
  engine::Log::EchoToStderr(true);

  // Fullscreen: the option when given (and remembered), else what was remembered.
  GameSession::OpenPrefs(options);
#ifndef __EMSCRIPTEN__
  // A phone's browser has the tilt sensor that the desktop lacks; only the desktop turns tilt off.
  DesktopControlDefaults::Apply();
#endif
  if (options.fullscreen || options.windowed) {
    engine::Prefs::SetInt(engine::SdlPlatform::FULLSCREEN_PREF, options.fullscreen ? 1 : 0);
  }
  engine::SdlPlatformOptions window;
  // A screenshot may ask for another shape (a portrait phone's); a played window opens at the usual size.
  window.width = screenshotRun ? options.screenWidth : WINDOW_WIDTH;
  window.height = screenshotRun ? options.screenHeight : WINDOW_HEIGHT;
  window.fullscreen = engine::Prefs::GetInt(engine::SdlPlatform::FULLSCREEN_PREF, 0) != 0;
  window.touchMouse = options.touchMouse;
  window.vsync = !screenshotRun;
  window.frameCap = !screenshotRun;
  window.allowOffscreen = screenshotRun;

  std::string error;
  if (!platform.Open(window, error)) {
    if (platform.GlFailed()) {
      std::fprintf(stderr, "zephra: the renderer cannot start: %s\n", error.c_str());
      return EXIT_RENDERER;
    }
    std::fprintf(stderr, "zephra: %s; run with --headless to play without a window\n", error.c_str());
    return EXIT_NO_DISPLAY;
  }
  backend = std::make_unique<engine::GlRenderBackend>(ContentPaths::ContentDir() + "/shaders");
  if (!backend->Initialize(error)) {
    std::fprintf(stderr, "zephra: the renderer cannot start: %s\n", error.c_str());
    return EXIT_RENDERER;
  }
  // A played start shows its first picture sooner; a screenshot wants the finished picture at any time.
  if (!screenshotRun) backend->WarmUpOverFirstFrames();
  engine::Log::Info(std::string("Renderer: ") + (backend->HdrTargets() ? "RGBA16F" : "RGBA8") +
                    " off-screen targets");
  ui = std::make_unique<engine::GlUiOverlay>(ContentPaths::ContentDir() + "/shaders");
  if (!ui->Initialize(error)) {
    std::fprintf(stderr, "zephra: the renderer cannot start: %s\n", error.c_str());
    return EXIT_RENDERER;
  }
  // The UI system lists the frame's canvases and ads; the overlay draws what it is handed.
  ui->SetFrameSource(&engine::UISystem::BuildFrame);
  backend->AddOverlay(ui.get());
  gl = backend.get();

  engine::RuntimeOptions runtimeOptions;
  runtimeOptions.renderBackend = std::move(backend);
  // No sound card: the audio system falls back to its silent device by itself.
  if (!options.mute) runtimeOptions.audioDevice = std::make_unique<engine::OpenAlAudioDevice>();
  session = std::make_unique<GameSession>(options, std::move(runtimeOptions));
  engine::Runtime& runtime = session->Runtime();
  platform.AttachInput(&runtime.Input());
  platform.SetScreenSizeHandler([&runtime](int width, int height) { runtime.ScreenSize(width, height); });
  // The platform already mutes while unfocused; a running level also pauses.
  // A recording keeps that pause as the call a replay makes at the same point.
  platform.SetFocusLostHandler([this, &runtime] {
    if (PauseRunningLevel(runtime.GetEngine()))
      session->Recorder().AddStep({{"do", "call"}, {"path", "#PauseController"}, {"call", "Pause"}},
                                  realTime);
  });

  if (const int code = session->StartUp([this] { return realTime; }); code != GameSession::EXIT_OK)
    return code;

  // F1 inspector and F3 performance overlay, painted over the UI.
  overlays = std::make_unique<DevOverlays>(options, *session);
  ui->AddPanel(&overlays->Inspector());
  ui->AddPanel(&overlays->Perf());

  // Screenshots are taken at full size unless a scale is asked for; played windows follow the frame rate.
  render = &runtime.Render();
  if (options.renderScale) {
    render->RenderScale(*options.renderScale);
  } else if (!screenshotRun) {
    renderScale.emplace();
  }
  return GameSession::EXIT_OK;
}

bool WindowRunner::State::Frame(double realDt) {
  if (engine::Application::QuitRequested()) return false;
  const double dt = screenshotRun ? options.dt : realDt;
  if (!screenshotRun && options.seconds && realTime + TIME_EPSILON >= *options.seconds) return false;

  engine::Engine& engine = session->Engine();
  const auto workStart = std::chrono::steady_clock::now();
  engine.Frame(dt);
  const double work = std::chrono::duration<double>(std::chrono::steady_clock::now() - workStart).count();
  frameWork += work;
  // The phases hold this frame alone: the dev overlays reset them after each frame.
  if (engine.PhaseTiming() && engine.PhaseTimes().frames > 0) {
    renderWork += static_cast<double>(engine.PhaseTimes()[engine::FramePhase::Render]) * 1e-9;
    timedWork += work;
    ++timedFrames;
  }
  // What the frame took, not the frame cap's wait: a game capped at 30 fps must not read as too slow.
  if (renderScale && renderScale->AddFrame(std::max(0.0, realDt - platform.LastFrameWaitSeconds()))) {
    render->RenderScale(renderScale->Scale());
    char line[96];
    std::snprintf(line, sizeof line, "Render scale %.0f%%: frames took %.1f ms on average",
                  renderScale->Scale() * 100.0, renderScale->LastMean() * 1000.0);
    engine::Log::Info(line);
  }
  // Held only while the mouse steers; the platform lets go on Esc and focus loss by itself.
  platform.SetRelativeMouse(mouseCapture.WantsCapture(engine.ActiveScene()));
#ifndef NDEBUG
  // F4 in a debug build: a free camera to look round the scenery.
  if (engine::Input::GetKeyDown(engine::Key::F4)) DebugCameraToggle::Toggle(engine.ActiveScene());
#endif
  ++frames;
  realTime = screenshotRun ? static_cast<double>(frames) * dt : realTime + dt;
  const engine::GlFrameStats& stats = gl->LastFrameStats();
  overlays->AfterFrame(stats.drawCalls + stats.blits + ui->LastDrawCalls(), ui->LastDrawNs(), realTime);

  if (screenshotRun && realTime + TIME_EPSILON >= shotAt) {
    std::string shotError;
    if (platform.WriteScreenshot(options.screenshot, shotError)) {
      engine::Log::Info("Screenshot of " + std::to_string(platform.DrawableWidth()) + "x" +
                        std::to_string(platform.DrawableHeight()) + " at " + std::to_string(realTime) +
                        " s saved to " + options.screenshot);
    } else {
      engine::Log::Error("Screenshot failed: " + shotError);
      exitCode = EXIT_SCREENSHOT;
    }
    return false;
  }
  session->AfterFrame(realTime, dt);
  return true;
}

void WindowRunner::State::End() {
  if (frames > 0) {
    // What the engine's own work costs here, rasterising aside (the GL driver or the browser does that):
    // the figure to compare between machines and between the desktop and browser builds.
    char line[160];
    const double perFrame = frameWork * 1000.0 / static_cast<double>(frames);
    int n = std::snprintf(line, sizeof line, "Frame work: %.2f ms per frame on average over %lld frames",
                          perFrame, static_cast<long long>(frames));
    // With the perf overlay on: the part outside rendering, which no GL driver's work is mixed into.
    if (timedFrames > 0 && n > 0 && static_cast<std::size_t>(n) < sizeof line) {
      std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), " (%.2f ms outside rendering)",
                    (timedWork - renderWork) * 1000.0 / static_cast<double>(timedFrames));
    }
    engine::Log::Info(line);
  }
  finalCode = session->Finish(exitCode);
  ui->RemovePanel(&overlays->Inspector());
  ui->RemovePanel(&overlays->Perf());
  overlays.reset();
  session.reset();
#ifdef __EMSCRIPTEN__
  // No process to return the code to: the page (and its tests) read it from the log.
  engine::Log::Info("Run ended with exit code " + std::to_string(finalCode));
#endif
}

WindowRunner::WindowRunner(GameOptions options) : _state(std::make_unique<State>(std::move(options))) {}

WindowRunner::~WindowRunner() = default;

int WindowRunner::Run() {
  State& state = *_state;
  if (const int code = state.Start(); code != GameSession::EXIT_OK) return code;
  State* s = &state;  // the callbacks outlive this frame in the browser
  state.platform.Run([s](double realDt) { return s->Frame(realDt); }, [s] { s->End(); });
  return state.finalCode;
}

}  // namespace game
