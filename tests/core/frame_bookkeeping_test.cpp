// The frame's bookkeeping without the heap: phase timing, the order of due delayed calls, recycled
// routine frames and destruction buffers.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/engine_system.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/engine_fixture.h"

using testing_support::EngineFixture;
using Journal = std::vector<std::string>;

namespace {

// Busy for at least a microsecond per physics step, so its share of the time has a floor.
class SlowPhysics : public engine::EngineSystem {
 public:
  int steps = 0;
  void StepPhysics(float /*dt*/) override {
    ++steps;
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(1);
    while (std::chrono::steady_clock::now() < until) {
    }
  }
};

class Caller : public engine::Component {
 public:
  explicit Caller(Journal* j) : _j(j) {
    Invokable("A", &Caller::A);
    Invokable("B", &Caller::B);
    Invokable("C", &Caller::C);
    Invokable("D", &Caller::D);
  }
  const char* TypeName() const override { return "Caller"; }
  void A() { _j->push_back("A"); }
  void B() { _j->push_back("B"); }
  void C() { _j->push_back("C"); }
  void D() { _j->push_back("D"); }

  engine::Routine Blink(int frames) {
    for (int i = 0; i < frames; ++i) co_await engine::NextFrame{};
    _j->push_back("blinked");
  }
  engine::Routine Fade(float seconds) {
    float spent = 0.0f;
    while (spent < seconds) {
      spent += engine::Time::DeltaTime();
      co_await engine::NextFrame{};
    }
    _j->push_back("faded");
  }

 private:
  Journal* _j;
};

TEST(PhaseTiming, IsOffUntilAskedAndThenSumsEachPhaseAndSystem) {
  SlowPhysics physics;  // before the fixture: the engine's teardown still sees it
  EngineFixture f;
  f.Engine().AddSystem(&physics);
  f.NewScene();
  f.Start();
  f.Step(3);
  EXPECT_FALSE(f.Engine().PhaseTiming());
  EXPECT_EQ(f.Engine().PhaseTimes().frames, 0u);

  f.Engine().PhaseTiming(true);
  const int before = physics.steps;
  f.Step(6, 1.0 / 30.0);  // longer frames than the fixed step: some hold two
  const engine::Engine::FramePhaseTimes& t = f.Engine().PhaseTimes();
  EXPECT_EQ(t.frames, 6u);
  EXPECT_EQ(t.physicsSteps, static_cast<std::uint64_t>(physics.steps - before));
  ASSERT_EQ(t.systemCount, 1);
  EXPECT_EQ(t.systems[0], &physics);
  EXPECT_GE(t.systemNs[0], t.physicsSteps * 1000u);
  // A system's sum holds its input, physics and render calls; the phases hold every system's (and
  // physics the OnPhysicsStep passes besides).
  using engine::FramePhase;
  EXPECT_GE(t[FramePhase::Physics], t.physicsSteps * 1000u);
  EXPECT_EQ(t[FramePhase::Input] + (t[FramePhase::Physics] - t.physicsHooks) + t[FramePhase::Render],
            t.systemNs[0]);
  // The laps run on from one to the next, so the phases account for the whole frame.
  std::uint64_t phases = 0;
  for (std::uint64_t ns : t.phases) phases += ns;
  EXPECT_EQ(t.total, phases);

  // Turning it on again starts the sums afresh; off leaves them as they were.
  f.Engine().PhaseTiming(false);
  f.Step(2);
  EXPECT_EQ(f.Engine().PhaseTimes().frames, 6u);
  f.Engine().PhaseTiming(true);
  EXPECT_EQ(f.Engine().PhaseTimes().frames, 0u);
}

TEST(DelayedCall, DueCallsRunEarliestFirstAndTiesInSchedulingOrder) {
  Journal j;
  EngineFixture f;
  engine::Scene& scene = f.NewScene();
  auto* caller = scene.CreateObject("Caller")->AddComponent<Caller>(&j);
  f.Start();
  // All due in the same frame, scheduled out of deadline order.
  caller->Invoke("C", 0.05f);
  caller->Invoke("A", 0.02f);
  caller->Invoke("B", 0.05f);
  caller->Invoke("D", 0.02f);
  caller->Invoke("A", 0.5f);  // not yet due: stays pending
  f.Step(1, 0.1);
  EXPECT_EQ(j, (Journal{"A", "D", "C", "B"}));
  EXPECT_EQ(f.Engine().Invokes().Count(), 1u);
}

TEST(FrameBookkeeping, RoutinesDelayedCallsAndDestructionAllocateNothingOnceWarm) {
  if (!testing_support::AllocationCountingWorks())
    GTEST_SKIP() << "operator new is not counted in this build";
  Journal j;
  j.reserve(256);
  EngineFixture f;
  engine::Scene& scene = f.NewScene();
  auto* caller = scene.CreateObject("Caller")->AddComponent<Caller>(&j);
  f.Start();
  // What a pickup does to the frame: routines of two sizes, delayed calls, an object destroyed.
  const auto burst = [&] {
    caller->StartRoutine(caller->Blink(2));
    caller->StartRoutine(caller->Fade(0.05f));
    caller->Invoke("A", 0.0f);
    caller->Invoke("B", 0.0f);
    engine::SceneObject* doomed = f.Active().CreateObject("Doomed");
    doomed->GetTransform().SetParent(&caller->GetTransform());
    engine::Destroy(doomed);
    f.Step(8);
  };
  burst();
  burst();
  j.clear();
  // Creating the doomed object allocates by its nature; count only what the frames do around it.
  std::uint64_t inFrames = 0;
  for (int round = 0; round < 3; ++round) {
    engine::SceneObject* doomed = f.Active().CreateObject("Doomed");
    doomed->GetTransform().SetParent(&caller->GetTransform());
    const std::uint64_t before = testing_support::AllocationCount();
    caller->StartRoutine(caller->Blink(2));
    caller->StartRoutine(caller->Fade(0.05f));
    caller->Invoke("A", 0.0f);
    caller->Invoke("B", 0.0f);
    engine::Destroy(doomed);
    f.Step(8);
    inFrames += testing_support::AllocationCount() - before;
  }
  EXPECT_EQ(inFrames, 0u);
  EXPECT_EQ(
      j, (Journal{"A", "B", "blinked", "faded", "A", "B", "blinked", "faded", "A", "B", "blinked", "faded"}));
}

}  // namespace
