// Routines and delayed calls: first step inside the start call, time bases, stop rules, frame order.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "tests/support/engine_fixture.h"

using engine::Routine;
using engine::SceneObject;
using engine::Time;
using testing_support::EngineFixture;
using Journal = std::vector<std::string>;

namespace {

// Runs coroutines and delayed calls on a component that appends a word to a shared journal at each
// point of interest, so a test can compare exact order. Fixture builds an engine with one Host and
// steps it once to get it started. A test then starts a routine, usually clears the journal, steps
// frames and compares. The expected lists fix the order within a frame: OnFrame, resumed routines,
// OnLateFrame, then end-of-frame waits.
class Host : public engine::Component {
 public:
  // Registers the method under a name, which is how Invoke, IsInvoking and CancelInvoke refer to
  // it.
  explicit Host(Journal* j) : _j(j) { Invokable("Ping", &Host::Ping); }
  const char* TypeName() const override { return "Host"; }

  Routine Steps() {
    _j->push_back("step1");
    co_await engine::NextFrame{};
    _j->push_back("step2");
    co_await engine::WaitSeconds(0.0f);
    _j->push_back("step3");
  }
  Routine WaitThenNote(float seconds) {
    co_await engine::WaitSeconds(seconds);
    _j->push_back("waited@" + std::to_string(Time::FrameCount()));
  }
  Routine AtEndOfFrame() {
    co_await engine::EndOfFrame{};
    _j->push_back("end-of-frame");
  }
  // Has no end of its own, so it runs until something stops it; that makes it the probe for the
  // stop rules.
  Routine Forever() {
    for (;;) {
      _j->push_back("tick");
      co_await engine::NextFrame{};
    }
  }
  Routine Child() {
    _j->push_back("child-in");
    co_await engine::NextFrame{};
    _j->push_back("child-out");
  }
  Routine Parent() {
    _j->push_back("parent-in");
    co_await Child();
    _j->push_back("parent-out");
  }
  Routine Instant() {
    _j->push_back("instant");
    // Makes this a coroutine although it never waits; without a co_ keyword it would be an
    // ordinary function with no return value.
    co_return;
  }
  // depth levels of routines awaiting each other; the innermost waits a frame.
  Routine Deep(int depth) {
    // Deep(2) calls down to depth 0, which waits; the entries then appear on the way out as deep0,
    // deep1, deep2.
    if (depth > 0) {
      co_await Deep(depth - 1);
    } else {
      co_await engine::NextFrame{};
    }
    _j->push_back("deep" + std::to_string(depth));
  }
  Routine Chain() {
    _j->push_back("chain-in");
    co_await Instant();
    _j->push_back("after-instant");
    co_await Deep(2);
    _j->push_back("chain-out");
  }
  void Ping() { _j->push_back("ping@" + std::to_string(Time::FrameCount())); }

  // Makes the next OnFrame start AtEndOfFrame, so that the routine begins inside a frame instead
  // of between two.
  bool routineInFrame = false;
  bool recordFrames = true;

 protected:
  void OnFrame() override {
    if (recordFrames) _j->push_back("frame");
    if (routineInFrame) {
      // Cleared first, so one request starts one routine and not another in each later frame.
      routineInFrame = false;
      StartRoutine(AtEndOfFrame());
    }
  }
  void OnLateFrame() override {
    if (recordFrames) _j->push_back("late");
  }

 private:
  // Not owned; the journal must outlive the component.
  Journal* _j;
};

struct Fixture {
  Fixture() {
    // The scene and its component are set up before Start, and the step after it leaves hook
    // entries in the journal, which is why tests clear it.
    object = f.NewScene().CreateObject("Host");
    host = object->AddComponent<Host>(&j);
    f.Start();
    f.Step();  // started
  }
  Journal j;  // outlives the engine, whose teardown still records hooks
  EngineFixture f;
  SceneObject* object;
  Host* host;
};

}  // namespace

TEST(Routine, FirstStepRunsInsideTheStartCallAndLaterStepsInLaterFrames) {
  Fixture x;
  x.j.clear();
  x.host->StartRoutine(x.host->Steps());
  EXPECT_EQ(x.j, (Journal{"step1"}));
  x.j.clear();
  x.f.Step();
  EXPECT_EQ(x.j, (Journal{"frame", "step2", "late"}));
  x.j.clear();
  x.f.Step();
  EXPECT_EQ(x.j, (Journal{"frame", "step3", "late"})) << "a wait of 0 seconds resumes in the next frame";
  // A finished routine is no longer counted for its host.
  EXPECT_EQ(x.f.Engine().Routines().Count(x.host), 0u);
}

TEST(Routine, ScaledWaitsHoldWhileTheTimeScaleIsZero) {
  Fixture x;
  x.host->StartRoutine(x.host->WaitThenNote(0.5f));
  Time::TimeScale(0.0f);
  // Twenty frames of 0.1 s make 2 s of real time, four times the wait, yet no scaled time passes.
  x.f.Step(20, 0.1);
  EXPECT_TRUE(
      std::none_of(x.j.begin(), x.j.end(), [](const std::string& s) { return s.starts_with("waited"); }));
  Time::TimeScale(1.0f);
  x.j.clear();
  // 0.45 s of scaled time falls short of the 0.5 s wait; the further 0.1 s below passes it.
  x.f.RunFor(0.45, 0.1);
  EXPECT_TRUE(
      std::none_of(x.j.begin(), x.j.end(), [](const std::string& s) { return s.starts_with("waited"); }));
  x.f.RunFor(0.1, 0.1);
  EXPECT_TRUE(
      std::any_of(x.j.begin(), x.j.end(), [](const std::string& s) { return s.starts_with("waited"); }));
}

TEST(Routine, EndOfFrameResumesAfterTheFramesOtherWork) {
  Fixture x;
  x.host->routineInFrame = true;
  x.j.clear();
  x.f.Step();
  EXPECT_EQ(x.j, (Journal{"frame", "late", "end-of-frame"}));
}

TEST(Routine, DeactivationStopsRoutinesButDisablingDoesNot) {
  Fixture x;
  x.host->StartRoutine(x.host->Forever());
  // Disabling also silences OnFrame and OnLateFrame, so the journal below holds the two ticks and
  // nothing else.
  x.host->Enabled(false);
  x.j.clear();
  x.f.Step(2);
  EXPECT_EQ(x.j, (Journal{"tick", "tick"})) << "a disabled host keeps its routines";
  x.object->SetActive(false);
  // Reactivating does not revive the routine. The host is still disabled, so its hooks add nothing
  // and the journal must stay empty.
  x.object->SetActive(true);
  x.j.clear();
  x.f.Step(2);
  EXPECT_TRUE(x.j.empty()) << "deactivation stopped the routine for good";
}

TEST(Routine, StopAllAndStartingOnAnInactiveHost) {
  Fixture x;
  x.host->StartRoutine(x.host->Forever());
  x.host->StopAllRoutines();
  x.j.clear();
  x.f.Step();
  EXPECT_EQ(x.j, (Journal{"frame", "late"}));

  engine::LogCapture log;
  x.object->SetActive(false);
  x.j.clear();
  // A refused start returns 0. The coroutine object is created, but its body never runs, or "tick"
  // would be in the journal.
  EXPECT_EQ(x.host->StartRoutine(x.host->Forever()), 0u);
  EXPECT_TRUE(x.j.empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

TEST(Routine, NestedRoutineRunsToItsEndBeforeTheCallerGoesOn) {
  Fixture x;
  x.host->recordFrames = false;
  x.j.clear();
  x.host->StartRoutine(x.host->Parent());
  EXPECT_EQ(x.j, (Journal{"parent-in", "child-in"}));
  x.f.Step();
  EXPECT_EQ(x.j, (Journal{"parent-in", "child-in", "child-out", "parent-out"}));
}

TEST(Routine, NestedRoutinesThatFinishAtOnceOrSeveralLevelsDeepResumeTheirCallers) {
  Fixture x;
  x.host->recordFrames = false;
  x.j.clear();
  x.host->StartRoutine(x.host->Chain());
  // A routine that finishes without waiting lets its caller go on in the same step.
  EXPECT_EQ(x.j, (Journal{"chain-in", "instant", "after-instant"}));
  x.f.Step();
  // The innermost wait ends; each level resumes the one that awaits it, outwards.
  EXPECT_EQ(x.j, (Journal{"chain-in", "instant", "after-instant", "deep0", "deep1", "deep2", "chain-out"}));
  x.f.Step();
  // One more frame adds nothing: no level is resumed twice.
  EXPECT_EQ(x.j.size(), 7u);
}

TEST(Routine, StoppingDuringANestedWaitResumesNeitherLevel) {
  Fixture x;
  x.host->recordFrames = false;
  x.j.clear();
  x.host->StartRoutine(x.host->Parent());
  x.host->StopAllRoutines();
  // The first step is when the child's wait would have ended; the second would catch a resume that
  // came late.
  x.f.Step();
  x.f.Step();
  EXPECT_EQ(x.j, (Journal{"parent-in", "child-in"}));
}

TEST(Routine, DestroyingTheHostStopsItsRoutinesAndDelayedCalls) {
  Fixture x;
  x.host->StartRoutine(x.host->Forever());
  x.host->Invoke("Ping", 0.1f);
  engine::Destroy(x.object);
  x.f.Step();  // destroyed at the end of this frame
  // Cleared after the frame that destroys the host, since the routine may still tick during it.
  x.j.clear();
  // Five times the delay of the pending call, so a call that survived its host would show up.
  x.f.RunFor(0.5);
  EXPECT_TRUE(x.j.empty());
  EXPECT_EQ(x.f.Engine().Invokes().Count(), 0u);
}

TEST(DelayedCall, RunsAfterItsDelayInScaledTimeAfterTheRoutines) {
  Fixture x;
  x.host->Invoke("Ping", 0.04f);  // due between the 2nd and 3rd scaled frame from now
  x.host->Invoke("Ping", 0.04f);  // a second call does not replace the first
  EXPECT_TRUE(x.host->IsInvoking("Ping"));
  Time::TimeScale(0.0f);
  x.f.Step(10);
  EXPECT_TRUE(
      std::none_of(x.j.begin(), x.j.end(), [](const std::string& s) { return s.starts_with("ping"); }));
  Time::TimeScale(1.0f);
  x.j.clear();
  x.f.Step(3);
  // The frame number is the fixture's one step plus ten paused and three running ones. Frames are
  // counted while the time scale is zero, but the delay does not advance.
  EXPECT_EQ(std::count(x.j.begin(), x.j.end(), std::string("ping@14")), 2) << ::testing::PrintToString(x.j);
  EXPECT_FALSE(x.host->IsInvoking("Ping"));
}

TEST(DelayedCall, UnknownNameLogsAnErrorAndCancelStopsPendingCalls) {
  Fixture x;
  engine::LogCapture log;
  // The name is checked when Invoke is called: the error is there before any frame runs.
  x.host->Invoke("Pong", 0.0f);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Invoke: Host has no operation named \"Pong\""));
  x.host->Invoke("Ping", 0.0f);
  x.host->CancelInvoke("Ping");
  // Cleared after the cancel, so the two frames below would show a call that was still pending.
  x.j.clear();
  x.f.Step(2);
  EXPECT_EQ(x.j, (Journal{"frame", "late", "frame", "late"}));
}
