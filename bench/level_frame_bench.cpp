// Whole-level frame cost, headless: each shipped level flown by the autopilot, measured in steady flight
// (past the menu, the start sequence and the take-off), with the engine's phase times and the heap
// allocations per frame.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/allocation_counter.h"
#include "bench/headless_flight.h"
#include "engine/core/engine.h"
#include "engine/runtime/runtime.h"

namespace {

constexpr double MAX_WARM_UP_SECONDS = 60.0;  // the take-off is over after about 20 s
constexpr double SETTLE_SECONDS = 2.0;
constexpr int MEASURED_FRAMES = 1800;  // 30 s of game time: long enough, short of clearing the level

double Micro(std::uint64_t ns, std::uint64_t frames) {
  return frames ? static_cast<double>(ns) / 1000.0 / static_cast<double>(frames) : 0.0;
}

const char* SystemName(bench_support::HeadlessFlight& flight, const engine::EngineSystem* system) {
  engine::Runtime& rt = flight.Session().Runtime();
  if (system == &rt.Input()) return "sys_input";
  if (system == &rt.UI()) return "sys_ui";
  if (system == &rt.Physics()) return "sys_physics";
  if (system == &rt.Audio()) return "sys_audio";
  if (system == &rt.Render()) return "sys_render";
  if (system == &rt.Ads()) return "sys_ads";
  if (system == &flight.Session().GetAutopilot()) return "sys_autopilot";
  return "sys_pointers";  // the runtime's pointer bridge, the one system it does not hand out
}

void LevelFrame(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  bench_support::HeadlessFlight flight(level);
  if (!flight.Ok()) return state.SkipWithError("the level did not start");
  if (!flight.WarmUpToFlight(MAX_WARM_UP_SECONDS, SETTLE_SECONDS))
    return state.SkipWithError("the autopilot is not in steady flight after the warm-up");

  std::vector<double> frameUs;
  frameUs.reserve(static_cast<std::size_t>(state.max_iterations));
  engine::Engine& engine = flight.Engine();
  engine.PhaseTiming(true);
  // With ZEPHRA_BENCH_TRAP_ALLOCATIONS set, a debugger breakpoint on bench_support::AllocationTrap
  // stops at every allocation in the measured frames.
  bench_support::Trap(std::getenv("ZEPHRA_BENCH_TRAP_ALLOCATIONS") != nullptr);
  const std::uint64_t allocationsBefore = bench_support::AllocationCount();
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    flight.Frame();
    const auto end = std::chrono::steady_clock::now();
    frameUs.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
  }
  const std::uint64_t allocations = bench_support::AllocationCount() - allocationsBefore;
  bench_support::Trap(false);
  engine.PhaseTiming(false);
  if (!flight.InFlight()) state.SkipWithError("the flight ended while measuring");

  std::sort(frameUs.begin(), frameUs.end());
  const auto at = [&frameUs](double q) {
    return frameUs.empty() ? 0.0
                           : frameUs[static_cast<std::size_t>(q * static_cast<double>(frameUs.size() - 1))];
  };
  state.counters["median_us"] = at(0.5);
  state.counters["p99_us"] = at(0.99);
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(std::max<std::size_t>(frameUs.size(), 1));

  const engine::Engine::FramePhaseTimes& pt = engine.PhaseTimes();
  const std::uint64_t n = pt.frames;
  using engine::FramePhase;
  state.counters["physics_us"] = Micro(pt[FramePhase::Physics] - pt.physicsHooks, n);
  state.counters["physics_hooks_us"] = Micro(pt.physicsHooks, n);
  state.counters["frame_hooks_us"] = Micro(pt[FramePhase::Frame] + pt[FramePhase::Start], n);
  state.counters["late_hooks_us"] = Micro(pt[FramePhase::LateFrame], n);
  state.counters["routines_us"] = Micro(pt[FramePhase::Routines] + pt[FramePhase::EndOfFrame], n);
  state.counters["input_us"] = Micro(pt[FramePhase::Input], n);
  state.counters["render_us"] = Micro(pt[FramePhase::Render], n);
  state.counters["cleanup_us"] = Micro(pt[FramePhase::Cleanup], n);
  for (int i = 0; i < pt.systemCount; ++i) {
    const auto index = static_cast<std::size_t>(i);
    state.counters[SystemName(flight, pt.systems[index])] = Micro(pt.systemNs[index], n);
  }
}
BENCHMARK(LevelFrame)
    ->ArgName("level")
    ->DenseRange(1, 3)
    ->Iterations(MEASURED_FRAMES)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
