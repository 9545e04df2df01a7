// RenderedGame: the game as the window runner builds it (offscreen window, GL back end, UI overlay,
// session with the autopilot), for the rendered benchmarks.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "bench/headless_flight.h"
#include "engine/core/log.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "engine/render/gl/gl_render_backend.h"
#include "engine/render/gl/gl_ui_overlay.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/ui_system.h"
#include "game/content_paths.h"
#include "game/game_session.h"

namespace bench_support {

struct RenderedGame {
  engine::SdlPlatform platform;  // first in, last out: the GL objects below belong to its context
  std::unique_ptr<engine::GlUiOverlay> ui;
  std::unique_ptr<game::GameSession> session;
  engine::GlRenderBackend* backend = nullptr;
  std::string error;

  RenderedGame() = default;
  RenderedGame(const RenderedGame&) = delete;
  RenderedGame& operator=(const RenderedGame&) = delete;

  // Window and GL at width x height; the game's screen at screenWidth x screenHeight. hdrTargets false
  // keeps the off-screen targets 8-bit. False with error set when anything fails.
  bool Start(int level, int width, int height, int screenWidth, int screenHeight, bool hdrTargets,
             std::function<double()> clock) {
    engine::SdlPlatformOptions window;
    window.width = width;
    window.height = height;
    window.vsync = false;
    window.frameCap = false;
    window.allowOffscreen = true;
    if (!platform.Open(window, error)) return false;
    const std::string shaders = game::ContentPaths::ContentDir() + "/shaders";
    auto gl = std::make_unique<engine::GlRenderBackend>(shaders, hdrTargets);
    if (!gl->Initialize(error)) return false;
    gl->WarmUpOverFirstFrames();  // as a played start does
    ui = std::make_unique<engine::GlUiOverlay>(shaders);
    if (!ui->Initialize(error)) return false;
    ui->SetFrameSource(&engine::UISystem::BuildFrame);
    gl->AddOverlay(ui.get());
    backend = gl.get();
    engine::RuntimeOptions options;
    options.renderBackend = std::move(gl);
    game::GameOptions gameOptions = HeadlessFlight::Options(level);
    gameOptions.headless = false;
    session = std::make_unique<game::GameSession>(gameOptions, std::move(options));
    session->Runtime().ScreenSize(screenWidth, screenHeight);
    session->RecordFixedFrameTime(HeadlessFlight::DT);
    const int code = session->StartUp(std::move(clock));
    engine::Log::EchoToStderr(false);
    if (code != game::GameSession::EXIT_OK) {
      error = "the level did not start";
      return false;
    }
    return true;
  }

  ~RenderedGame() {
    if (session) {
      const std::string prefs = session->Options().prefs;
      session->Finish(game::GameSession::EXIT_OK);
      session.reset();
      std::remove(prefs.c_str());
    }
    ui.reset();
  }
};

}  // namespace bench_support
