// Window start-up (display, renderer, session), the frame callback, screenshots and shutdown.
#include "game/window_runner.h"

#include <algorithm>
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

WindowRunner::WindowRunner(GameOptions options) : _options(std::move(options)) {}

int WindowRunner::Run() {
  engine::Log::EchoToStderr(true);
  const bool screenshotRun = !_options.screenshot.empty();

  // Fullscreen: the option when given (and remembered), else what was remembered.
  GameSession::OpenPrefs(_options);
  DesktopControlDefaults::Apply();
  if (_options.fullscreen || _options.windowed) {
    engine::Prefs::SetInt(engine::SdlPlatform::FULLSCREEN_PREF, _options.fullscreen ? 1 : 0);
  }
  engine::SdlPlatformOptions window;
  // A screenshot may ask for another shape (a portrait phone's); a played window opens at the usual size.
  window.width = screenshotRun ? _options.screenWidth : WINDOW_WIDTH;
  window.height = screenshotRun ? _options.screenHeight : WINDOW_HEIGHT;
  window.fullscreen = engine::Prefs::GetInt(engine::SdlPlatform::FULLSCREEN_PREF, 0) != 0;
  window.touchMouse = _options.touchMouse;
  window.vsync = !screenshotRun;
  window.frameCap = !screenshotRun;
  window.allowOffscreen = screenshotRun;

  // Declared first so it goes last: the session's renderer holds GL objects of the platform's context.
  engine::SdlPlatform platform;
  std::string error;
  if (!platform.Open(window, error)) {
    if (platform.GlFailed()) {
      std::fprintf(stderr, "zephra: the renderer cannot start: %s\n", error.c_str());
      return EXIT_RENDERER;
    }
    std::fprintf(stderr, "zephra: %s; run with --headless to play without a window\n", error.c_str());
    return EXIT_NO_DISPLAY;
  }
  auto backend = std::make_unique<engine::GlRenderBackend>(ContentPaths::ContentDir() + "/shaders");
  if (!backend->Initialize(error)) {
    std::fprintf(stderr, "zephra: the renderer cannot start: %s\n", error.c_str());
    return EXIT_RENDERER;
  }
  engine::Log::Info(std::string("Renderer: ") + (backend->HdrTargets() ? "RGBA16F" : "RGBA8") +
                    " off-screen targets");
  // Declared before the session: the back end that calls it goes first, the context after it.
  engine::GlUiOverlay ui(ContentPaths::ContentDir() + "/shaders");
  if (!ui.Initialize(error)) {
    std::fprintf(stderr, "zephra: the renderer cannot start: %s\n", error.c_str());
    return EXIT_RENDERER;
  }
  backend->AddOverlay(&ui);
  const engine::GlRenderBackend* gl = backend.get();  // the runtime owns it from here

  engine::RuntimeOptions runtimeOptions;
  runtimeOptions.renderBackend = std::move(backend);
  // No sound card: the audio system falls back to its silent device by itself.
  if (!_options.mute) runtimeOptions.audioDevice = std::make_unique<engine::OpenAlAudioDevice>();
  auto session = std::make_unique<GameSession>(_options, std::move(runtimeOptions));
  engine::Runtime& runtime = session->Runtime();
  platform.AttachInput(&runtime.Input());
  platform.SetScreenSizeHandler([&runtime](int width, int height) { runtime.ScreenSize(width, height); });
  // The platform already mutes while unfocused; a running level also pauses.
  // A recording keeps that pause as the call a replay makes at the same point.
  platform.SetFocusLostHandler([this, &runtime, &session] {
    if (PauseRunningLevel(runtime.GetEngine()))
      session->Recorder().AddStep({{"do", "call"}, {"path", "#PauseController"}, {"call", "Pause"}},
                                  _realTime);
  });

  if (const int code = session->StartUp([this] { return _realTime; }); code != GameSession::EXIT_OK)
    return code;

  // F1 inspector and F3 performance overlay, painted over the UI.
  auto overlays = std::make_unique<DevOverlays>(_options, *session);
  ui.AddPanel(&overlays->Inspector());
  ui.AddPanel(&overlays->Perf());

  // Screenshots are taken at full size unless a scale is asked for; played windows follow the frame rate.
  engine::RenderSystem& render = runtime.Render();
  std::optional<engine::RenderScaleGovernor> renderScale;
  if (_options.renderScale) {
    render.RenderScale(*_options.renderScale);
  } else if (!screenshotRun) {
    renderScale.emplace();
  }

  engine::Engine& engine = session->Engine();
  const double shotAt = _options.screenshotAt.value_or(DEFAULT_SCREENSHOT_AT);
  int exitCode = GameSession::EXIT_OK;
  MouseCapturePolicy mouseCapture;
  platform.Run([&](double realDt) {
    if (engine::Application::QuitRequested()) return false;
    const double dt = screenshotRun ? _options.dt : realDt;
    if (!screenshotRun && _options.seconds && _realTime + TIME_EPSILON >= *_options.seconds) return false;

    engine.Frame(dt);
    // What the frame took, not the frame cap's wait: a game capped at 30 fps must not read as too slow.
    if (renderScale && renderScale->AddFrame(std::max(0.0, realDt - platform.LastFrameWaitSeconds()))) {
      render.RenderScale(renderScale->Scale());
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
    ++_frames;
    _realTime = screenshotRun ? static_cast<double>(_frames) * dt : _realTime + dt;
    const engine::GlFrameStats& stats = gl->LastFrameStats();
    overlays->AfterFrame(stats.drawCalls + stats.blits + ui.LastDrawCalls(), ui.LastDrawNs(), _realTime);

    if (screenshotRun && _realTime + TIME_EPSILON >= shotAt) {
      std::string shotError;
      if (platform.WriteScreenshot(_options.screenshot, shotError)) {
        engine::Log::Info("Screenshot of " + std::to_string(platform.DrawableWidth()) + "x" +
                          std::to_string(platform.DrawableHeight()) + " at " + std::to_string(_realTime) +
                          " s saved to " + _options.screenshot);
      } else {
        engine::Log::Error("Screenshot failed: " + shotError);
        exitCode = EXIT_SCREENSHOT;
      }
      return false;
    }
    session->AfterFrame(_realTime, dt);
    return true;
  });
  const int code = session->Finish(exitCode);
  ui.RemovePanel(&overlays->Inspector());
  ui.RemovePanel(&overlays->Perf());
  overlays.reset();
  session.reset();
  return code;
}

}  // namespace game
