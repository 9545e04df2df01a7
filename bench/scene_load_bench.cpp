// Scene file loading against the number of objects: 10k, 80k and 600k siblings (the last about 13 MB,
// under the 16 MiB cap). Parsing, duplicate-key checks and building must stay linear in the file.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"

namespace {

// Sibling objects with a name each: about 24 bytes an object, near the size of the reported
// 600k-object file of 12.5 MB.
std::string SceneText(int objects) {
  std::string text = R"({"name": "Wide", "objects": [)";
  text.reserve(static_cast<std::size_t>(objects) * 24 + 64);
  for (int i = 0; i < objects; ++i) {
    if (i > 0) text += ",";
    text += R"({"name": "Object)" + std::to_string(i) + R"("})";
  }
  text += "]}";
  return text;
}

void SceneLoad(benchmark::State& state) {
  engine::Log::EchoToStderr(false);
  const std::string text = SceneText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::string error;
    std::unique_ptr<engine::Scene> scene = engine::SceneLoader::LoadText(text, "wide.json", error);
    if (!scene) return state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(scene.get());
    state.PauseTiming();  // the teardown is not the load
    scene.reset();
    state.ResumeTiming();
  }
  state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(SceneLoad)->ArgName("objects")->Arg(10000)->Arg(80000)->Arg(600000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
