// Event channels: one raise with 1, 8 and 64 subscribers, and attach/detach churn on a channel that
// already has subscribers (each attach or detach builds and swaps in a new list).
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/allocation_counter.h"
#include "engine/core/event_channel.h"
#include "gameplay/events/game_actions.h"

namespace {

class BenchOwner;
using Channel = engine::EventChannel<BenchOwner, GameActions::SimpleAction>;

// Only an owner may raise its channel.
class BenchOwner {
 public:
  static constinit inline Channel OnPing{"OnPing"};
  static constinit inline Channel OnChurn{"OnChurn"};
  static void Raise(Channel& channel) { channel.Raise(); }
};

struct Subscriber {
  std::uint64_t calls = 0;
  void Ping() { ++calls; }
};

void ChannelRaise(benchmark::State& state) {
  std::vector<Subscriber> subscribers(static_cast<std::size_t>(state.range(0)));
  for (Subscriber& s : subscribers) BenchOwner::OnPing.Attach<&Subscriber::Ping>(&s);
  const std::uint64_t before = bench_support::AllocationCount();
  for (auto _ : state) BenchOwner::Raise(BenchOwner::OnPing);
  state.counters["allocs_per_raise"] = static_cast<double>(bench_support::AllocationCount() - before) /
                                       static_cast<double>(state.iterations());
  for (Subscriber& s : subscribers) {
    benchmark::DoNotOptimize(s.calls);
    BenchOwner::OnPing.Detach<&Subscriber::Ping>(&s);
  }
}
BENCHMARK(ChannelRaise)->ArgName("subscribers")->Arg(1)->Arg(8)->Arg(64);

// One subscriber attaches and detaches again while `range` others stay attached.
void ChannelAttachDetach(benchmark::State& state) {
  std::vector<Subscriber> resident(static_cast<std::size_t>(state.range(0)));
  for (Subscriber& s : resident) BenchOwner::OnChurn.Attach<&Subscriber::Ping>(&s);
  Subscriber churn;
  for (auto _ : state) {
    BenchOwner::OnChurn.Attach<&Subscriber::Ping>(&churn);
    BenchOwner::OnChurn.Detach<&Subscriber::Ping>(&churn);
  }
  for (Subscriber& s : resident) BenchOwner::OnChurn.Detach<&Subscriber::Ping>(&s);
}
BENCHMARK(ChannelAttachDetach)->ArgName("resident")->Arg(0)->Arg(8)->Arg(64);

}  // namespace

BENCHMARK_MAIN();
