// Start-up to the first frame and a level reload: headless (the null back ends, as a headless run), and
// rendered on an offscreen GL context when SDL's offscreen driver works here.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include <benchmark/benchmark.h>

#include "bench/headless_flight.h"
#include "bench/rendered_game.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/gl/gl_render_backend.h"
#include "game/game_session.h"

namespace {

constexpr int LEVEL = 1;

// Everything from the session's construction to the end of the first frame. The first iteration
// of a run is the cold start of a fresh process (content registered, files read for the first time).
void HeadlessStartUp(benchmark::State& state) {
  for (auto _ : state) {
    auto flight = std::make_unique<bench_support::HeadlessFlight>(LEVEL);
    if (!flight->Ok()) return state.SkipWithError("the level did not start");
    flight->Frame();
    state.PauseTiming();  // the teardown is not start-up
    flight.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(HeadlessStartUp)->Unit(benchmark::kMillisecond)->Iterations(20);

// A level loaded again over itself (what the restart button does), up to the end of the next frame.
void HeadlessReload(benchmark::State& state) {
  bench_support::HeadlessFlight flight(LEVEL);
  if (!flight.Ok()) return state.SkipWithError("the level did not start");
  flight.RunFor(1.0);
  std::string error;
  for (auto _ : state) {
    if (!flight.Engine().LoadSceneNow(LEVEL, error)) return state.SkipWithError(error.c_str());
    flight.Frame();
  }
}
BENCHMARK(HeadlessReload)->Unit(benchmark::kMillisecond)->Iterations(20);

// The window runner's start-up on SDL's offscreen driver: window, GL back end, UI overlay, session,
// first scene, first rendered frame.
struct RenderedGame : bench_support::RenderedGame {
  bool Start() {
    return bench_support::RenderedGame::Start(LEVEL, 1280, 720, 1280, 720, true, [] { return 0.0; });
  }

  void Frame() {
    session->Engine().Frame(bench_support::HeadlessFlight::DT);
    backend->Finish();
  }
};

void RenderedStartUp(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  for (auto _ : state) {
    auto game = std::make_unique<RenderedGame>();
    if (!game->Start()) return state.SkipWithError(game->error.c_str());
    game->Frame();
    state.PauseTiming();
    game.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(RenderedStartUp)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void RenderedReload(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  RenderedGame game;
  if (!game.Start()) return state.SkipWithError(game.error.c_str());
  for (int i = 0; i < 30; ++i) game.Frame();
  std::string error;
  for (auto _ : state) {
    if (!game.session->Engine().LoadSceneNow(LEVEL, error)) return state.SkipWithError(error.c_str());
    game.Frame();
  }
}
BENCHMARK(RenderedReload)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
