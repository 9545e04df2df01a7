// Renderer benchmarks on an offscreen GL ES context at 1280 x 720: a whole rendered frame of the
// renderer's fixture scene, its scene pass alone, and the post chain alone (bloom, colour correction,
// the copy to the screen). Run once as is and once with LP_NUM_THREADS=2 to see llvmpipe's scaling.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_render_backend.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/runtime/runtime.h"

namespace {

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;

// One window, renderer and loaded scene for every benchmark in the run.
struct Stage {
  engine::SdlPlatform platform;
  engine::GlRenderBackend* backend = nullptr;
  std::unique_ptr<engine::Runtime> runtime;
  bool ready = false;

  Stage() {
    engine::Log::EchoToStderr(false);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::SdlPlatformOptions options;
    options.width = WIDTH;
    options.height = HEIGHT;
    options.vsync = false;
    options.frameCap = false;
    options.allowOffscreen = true;
    std::string error;
    if (!platform.Open(options, error)) {
      std::fprintf(stderr, "render bench: %s\n", error.c_str());
      return;
    }
    auto gl = std::make_unique<engine::GlRenderBackend>(std::string(ZEPHRA_SOURCE_DIR) + "/content/shaders");
    if (!gl->Initialize(error)) {
      std::fprintf(stderr, "render bench: %s\n", error.c_str());
      return;
    }
    backend = gl.get();
    engine::RuntimeOptions runtimeOptions;
    runtimeOptions.renderBackend = std::move(gl);
    runtime = std::make_unique<engine::Runtime>(std::move(runtimeOptions));
    runtime->ScreenSize(WIDTH, HEIGHT);
    engine::RegisterEngineComponents();
    const std::string scene = std::string(ZEPHRA_SOURCE_DIR) + "/tests/platform/render_scene.json";
    if (!runtime->GetEngine().LoadSceneFileNow(scene, error)) {
      std::fprintf(stderr, "render bench: %s\n", error.c_str());
      return;
    }
    for (int i = 0; i < 5; ++i) runtime->GetEngine().Frame(1.0 / 60.0);  // uploads, targets, shaders warm
    backend->Finish();
    ready = true;
  }
  ~Stage() { runtime.reset(); }  // GL objects go before the context
};

Stage& TheStage() {
  static Stage stage;
  return stage;
}

void FrameOfTheFixtureScene(benchmark::State& state) {
  Stage& s = TheStage();
  if (!s.ready) return state.SkipWithError("no GL context");
  for (auto _ : state) {
    s.runtime->GetEngine().Frame(1.0 / 60.0);
    s.backend->Finish();
  }
  state.counters["triangles"] = static_cast<double>(s.backend->LastFrameStats().triangles);
  state.counters["draws"] = s.backend->LastFrameStats().drawCalls;
}
BENCHMARK(FrameOfTheFixtureScene)->Unit(benchmark::kMillisecond)->UseRealTime();

void ScenePassAlone(benchmark::State& state) {
  Stage& s = TheStage();
  if (!s.ready) return state.SkipWithError("no GL context");
  engine::RenderTexture target("BenchScene", WIDTH, HEIGHT);
  const engine::Camera* camera = engine::Camera::Main();
  engine::Scene* scene = s.runtime->GetEngine().ActiveScene();
  for (auto _ : state) {
    s.backend->DrawScene(*camera, *scene, target);
    s.backend->Finish();
  }
}
BENCHMARK(ScenePassAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

void PostChainAlone(benchmark::State& state) {
  Stage& s = TheStage();
  if (!s.ready) return state.SkipWithError("no GL context");
  engine::RenderTexture image("BenchImage", WIDTH, HEIGHT), bloomed("BenchBloomed", WIDTH, HEIGHT),
      corrected("BenchCorrected", WIDTH, HEIGHT);
  s.backend->DrawScene(*engine::Camera::Main(), *s.runtime->GetEngine().ActiveScene(), image);
  engine::Material bloom("BenchBloom", "engine/bloom");
  bloom.SetFloat("_Threshold", 0.25f);
  bloom.SetFloat("_Intensity", 0.75f);
  bloom.SetFloat("_BlurSize", 1.0f);
  bloom.SetFloat("_BlurIterations", 2.0f);
  engine::Material grade("BenchGrade", "engine/color_correction");
  grade.SetFloat("_Saturation", 0.8f);
  engine::RenderTexture& screen = const_cast<engine::RenderTexture&>(s.runtime->Render().Screen());
  for (auto _ : state) {
    s.backend->BeginFrame(screen);
    // As the render system runs a chain: each spent texture is discarded, so the back end may fuse
    // (the scene image is drawn once and kept).
    s.backend->Blit(image, bloomed, &bloom);
    s.backend->Blit(bloomed, corrected, &grade);
    s.backend->Discard(bloomed);
    s.backend->Blit(corrected, screen, nullptr);
    s.backend->Discard(corrected);
    s.backend->EndFrame();
    s.backend->Finish();
  }
}
BENCHMARK(PostChainAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
