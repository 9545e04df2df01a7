// Rendered level frames: each shipped level as the window runner builds it (offscreen window, GL back end,
// UI overlay, session, autopilot), timed as whole frames at 1280 x 720 in steady flight, once with the
// main camera's image effects and once without them, so the difference is what the post chain costs,
// and once more with each part of the frame timed between GL waits.
// A last set plays each level as the window does, the render scale following the frame times.
// Run with LP_NUM_THREADS=2 for the two-thread figure.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/headless_flight.h"
#include "bench/rendered_game.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_render_backend.h"
#include "engine/render/image_effect.h"
#include "engine/render/render_scale_governor.h"
#include "engine/render/render_system.h"
#include "game/autopilot.h"
#include "game/game_session.h"

namespace {

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;
// The warm-up flies on a tiny screen: the same game, without paying for full-size software frames.
constexpr int WARM_UP_WIDTH = 64;
constexpr int WARM_UP_HEIGHT = 36;
constexpr double MAX_WARM_UP_SECONDS = 60.0;
constexpr double SETTLE_SECONDS = 15.0;    // game time after the take-off before measuring
constexpr int FULL_SIZE_WARM_FRAMES = 10;  // targets and programs at full size before the timing
constexpr int MEASURED_FRAMES = 90;

struct RenderedFlight : bench_support::RenderedGame {
  long frames = 0;

  bool Start(int level) {
    // ZEPHRA_BENCH_RGBA8=1 measures with 8-bit off-screen targets instead of half floats.
    return RenderedGame::Start(
        level, WIDTH, HEIGHT, WARM_UP_WIDTH, WARM_UP_HEIGHT, std::getenv("ZEPHRA_BENCH_RGBA8") == nullptr,
        [this] { return static_cast<double>(frames) * bench_support::HeadlessFlight::DT; });
  }

  // One frame as the window runner runs it; Finish() so the frame's drawing is inside it.
  void Frame() {
    constexpr double dt = bench_support::HeadlessFlight::DT;
    session->Engine().Frame(dt);
    ++frames;
    backend->Finish();
    session->AfterFrame(static_cast<double>(frames) * dt, dt);
  }

  game::Autopilot::Phase Phase() { return session->GetAutopilot().CurrentPhase(); }
  bool InFlight() {
    const game::Autopilot::Phase p = Phase();
    return p == game::Autopilot::Phase::Climbing || p == game::Autopilot::Phase::Pursuing;
  }

  bool WarmUp() {
    constexpr double dt = bench_support::HeadlessFlight::DT;
    for (double t = 0.0; t < MAX_WARM_UP_SECONDS && Phase() != game::Autopilot::Phase::Pursuing; t += dt)
      Frame();
    if (Phase() != game::Autopilot::Phase::Pursuing) return false;
    for (double t = 0.0; t < SETTLE_SECONDS; t += dt) Frame();
    session->Runtime().ScreenSize(WIDTH, HEIGHT);
    for (int i = 0; i < FULL_SIZE_WARM_FRAMES; ++i) Frame();
    return InFlight();
  }

  // Switches the main camera's image effects on or off (the benchmark's comparison, not a game feature).
  void ImageEffects(bool on) {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    std::vector<engine::ImageEffect*> effects;
    camera->ImageEffects(effects);
    for (engine::ImageEffect* effect : effects) {
      if (on) {
        if (_switchedOff.count(effect->InstanceId()) != 0) effect->Enabled(true);
      } else if (effect->Enabled()) {
        _switchedOff.insert(effect->InstanceId());
        effect->Enabled(false);
      }
    }
  }

 private:
  std::set<std::uint32_t> _switchedOff;
};

std::map<int, double> g_framesWithoutEffectsMs;  // per level, from the run without effects

double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

void RenderedLevelFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const int level = static_cast<int>(state.range(0));
  const bool effects = state.range(1) != 0;
  const bool timed = state.range(1) == 2;
  RenderedFlight flight;
  if (!flight.Start(level)) return state.SkipWithError(flight.error.c_str());
  if (!flight.WarmUp()) return state.SkipWithError("the autopilot is not in steady flight after the warm-up");
  if (!effects) {
    flight.ImageEffects(false);
    for (int i = 0; i < 3; ++i) flight.Frame();
  }

  // ZEPHRA_BENCH_RENDER_SCALE=S measures at that fixed render scale instead of full size.
  if (const char* scale = std::getenv("ZEPHRA_BENCH_RENDER_SCALE")) {
    flight.session->Runtime().Render().RenderScale(static_cast<float>(std::atof(scale)));
    for (int i = 0; i < 3; ++i) flight.Frame();
  }
  flight.backend->TimePasses(timed);
  // ZEPHRA_BENCH_SCENE_PARTS=1: effects:2 also times the scene pass's parts (which slows that pass).
  const bool parts = timed && std::getenv("ZEPHRA_BENCH_SCENE_PARTS") != nullptr;
  flight.backend->TimeSceneParts(parts);
  double sceneMs = 0.0, effectsMs = 0.0, screenMs = 0.0, overlayMs = 0.0;
  double opaqueMs = 0.0, waterMs = 0.0, skyMs = 0.0;
  double totalMs = 0.0;
  const double cpuBefore = ProcessCpuMs();
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    flight.Frame();
    const auto end = std::chrono::steady_clock::now();
    totalMs += std::chrono::duration<double, std::milli>(end - begin).count();
    const engine::GlFrameStats& stats = flight.backend->LastFrameStats();
    sceneMs += static_cast<double>(stats.sceneNs) / 1.0e6;
    effectsMs += static_cast<double>(stats.effectsNs) / 1.0e6;
    screenMs += static_cast<double>(stats.screenNs) / 1.0e6;
    overlayMs += static_cast<double>(stats.overlayNs) / 1.0e6;
    opaqueMs += static_cast<double>(stats.sceneOpaqueNs) / 1.0e6;
    waterMs += static_cast<double>(stats.sceneWaterNs) / 1.0e6;
    skyMs += static_cast<double>(stats.sceneSkyNs) / 1.0e6;
  }
  flight.backend->TimePasses(false);
  flight.backend->TimeSceneParts(false);
  const double cpuMs = ProcessCpuMs() - cpuBefore;
  if (!flight.InFlight()) state.SkipWithError("the flight ended while measuring");
  const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  const double meanMs = totalMs / n;
  state.counters["fps"] = 1000.0 / meanMs;
  // Every thread's CPU time, llvmpipe's workers included: steadier than the wall clock on a busy machine.
  state.counters["process_cpu_ms"] = cpuMs / n;
  state.counters["draws"] = flight.backend->LastFrameStats().drawCalls;
  state.counters["blits"] = flight.backend->LastFrameStats().blits;
  state.counters["passes"] = flight.backend->LastFrameStats().passes;
  state.counters["triangles"] = static_cast<double>(flight.backend->LastFrameStats().triangles);
  if (timed) {
    state.counters["scene_ms"] = sceneMs / n;
    state.counters["effects_ms"] = effectsMs / n;
    state.counters["screen_ms"] = screenMs / n;
    state.counters["overlay_ms"] = overlayMs / n;
    if (parts) {
      state.counters["opaque_ms"] = opaqueMs / n;
      state.counters["water_ms"] = waterMs / n;
      state.counters["sky_ms"] = skyMs / n;
    }
  } else if (!effects) {
    g_framesWithoutEffectsMs[level] = meanMs;
  } else if (auto it = g_framesWithoutEffectsMs.find(level); it != g_framesWithoutEffectsMs.end()) {
    state.counters["post_chain_ms"] = meanMs - it->second;
  }
}
// Per level: without effects first, so the run with them can report the difference; then with them
// and each part of the frame timed between GL waits (effects:2), a breakdown that is a little slower.
BENCHMARK(RenderedLevelFrame)
    ->ArgNames({"level", "effects"})
    ->ArgsProduct({{1, 2, 3}, {0, 1, 2}})
    ->Iterations(MEASURED_FRAMES)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// As the window runner plays it: the render scale follows the frame times (RenderScaleGovernor). It
// settles first (until four windows pass without a change, at most SETTLE_WINDOWS), then the frames are
// measured with the governor still at work; render_scale is where it stood at the end.
void RenderedLevelFrameAdaptive(benchmark::State& state) {
  constexpr int SETTLE_WINDOWS = 24;
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const int level = static_cast<int>(state.range(0));
  RenderedFlight flight;
  if (!flight.Start(level)) return state.SkipWithError(flight.error.c_str());
  if (!flight.WarmUp()) return state.SkipWithError("the autopilot is not in steady flight after the warm-up");
  engine::RenderSystem& render = flight.session->Runtime().Render();
  engine::RenderScaleGovernor governor;
  const auto timedFrame = [&] {
    const auto begin = std::chrono::steady_clock::now();
    flight.Frame();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    if (governor.AddFrame(seconds)) render.RenderScale(governor.Scale());
    return seconds;
  };
  const int window = engine::RenderScaleGovernor::Settings().window;
  for (int w = 0, quiet = 0; w < SETTLE_WINDOWS && quiet < 4; ++w) {
    const float before = governor.Scale();
    for (int i = 0; i < window; ++i) timedFrame();
    quiet = governor.Scale() == before ? quiet + 1 : 0;
  }
  double totalMs = 0.0;
  float lowest = governor.Scale();
  for (auto _ : state) {
    totalMs += timedFrame() * 1000.0;
    lowest = std::min(lowest, governor.Scale());
  }
  if (!flight.InFlight()) state.SkipWithError("the flight ended while measuring");
  const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["fps"] = 1000.0 / (totalMs / n);
  state.counters["render_scale"] = governor.Scale();
  state.counters["lowest_scale"] = lowest;
  render.RenderScale(1.0f);
}
BENCHMARK(RenderedLevelFrameAdaptive)
    ->ArgNames({"level"})
    ->DenseRange(1, 3)
    ->Iterations(MEASURED_FRAMES)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
