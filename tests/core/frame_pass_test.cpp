// The frame passes' lists: changes made during a pass, scene order of components that join at run time,
// and which classes a pass visits.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/hook_recorder.h"

using engine::Scene;
using engine::SceneObject;
using testing_support::EngineFixture;
using testing_support::HookRecorder;
using Journal = std::vector<std::string>;

namespace {

// Runs its action once, from the pass of the hook it was given for.
class Actor : public engine::Component {
 public:
  Actor(std::string label, Journal* j) : _label(std::move(label)), _j(j) {}
  std::function<void()> onFrame;
  std::function<void()> onPhysicsStep;

 protected:
  void OnFrame() override {
    _j->push_back(_label + ":frame");
    if (auto act = std::exchange(onFrame, nullptr)) act();
  }
  void OnPhysicsStep() override {
    if (auto act = std::exchange(onPhysicsStep, nullptr)) act();
  }

 private:
  std::string _label;
  Journal* _j;
};

HookRecorder* Recorder(Scene& scene, const char* name, Journal* j) {
  HookRecorder* r = scene.CreateObject(name)->AddComponent<HookRecorder>(name, j);
  r->recordFrames = true;
  return r;
}

// Object A with an Actor, then objects b, c and d with a recorder each; Run() starts the scene and steps
// past the first frame.
struct ActorAndRecorders {
  explicit ActorAndRecorders(Journal* journal) : j(journal) {
    Scene& scene = f.NewScene();
    a = scene.CreateObject("A")->AddComponent<Actor>("a", j);
    b = Recorder(scene, "b", j);
    c = Recorder(scene, "c", j);
    d = Recorder(scene, "d", j);
  }
  void Run() {
    f.Start();
    f.Step();
    j->clear();
  }
  Journal* j;
  EngineFixture f;
  Actor* a;
  HookRecorder* b;
  HookRecorder* c;
  HookRecorder* d;
};

// A registered class that defines no per-frame hook, and classes built on it that do.
class Quiet : public engine::Component {
  ENGINE_COMPONENT(Quiet)

 public:
  Journal* journal = nullptr;
};

// Not registered itself: the registered base must not decide for it.
class LoudSubclass : public Quiet {
 protected:
  void OnFrame() override { journal->push_back("loud:frame"); }
  void OnLateFrame() override { journal->push_back("loud:late"); }
};

class FramesOnly : public engine::Component {
  ENGINE_COMPONENT(FramesOnly)

 public:
  Journal* journal = nullptr;

 protected:
  void OnFrame() override { journal->push_back("frames:frame"); }
};

// Registered, its hook inherited from a registered base.
class InheritsFrames : public FramesOnly {
  ENGINE_COMPONENT(InheritsFrames)
};

}  // namespace

TEST(FramePass, ChangesDuringAPassFollowWhoWasLiveWhenItBegan) {
  Journal j;  // outlives the engine, whose teardown still records hooks
  ActorAndRecorders s(&j);
  HookRecorder *b = s.b, *c = s.c, *d = s.d;
  b->Enabled(false);
  s.Run();

  s.a->onFrame = [&] {
    b->Enabled(true);   // joins: no frame before its start, which is next frame
    c->Enabled(false);  // leaves and comes back within the pass: still visited, in its place
    c->Enabled(true);
    d->Enabled(false);  // leaves: not visited
  };
  s.f.Step();
  EXPECT_EQ(j, (Journal{"a:frame", "b:enable", "c:disable", "c:enable", "d:disable", "c:frame", "c:late"}));
  j.clear();
  s.f.Step();
  EXPECT_EQ(j, (Journal{"b:start", "a:frame", "b:frame", "c:frame", "b:late", "c:late"}));
}

TEST(FramePass, ComponentsThatJoinAtRunTimeTakeTheirPlaceInSceneOrder) {
  Journal j;
  EngineFixture f;
  Scene& scene = f.NewScene();
  SceneObject* first = scene.CreateObject("First");
  first->AddComponent<HookRecorder>("f", &j)->recordFrames = true;
  Actor* last = scene.CreateObject("Last")->AddComponent<Actor>("last", &j);
  f.Start();
  f.Step();
  j.clear();

  // Added during the physics step: it starts before this frame's OnFrame and frames in its place,
  // after the earlier object's older component and before the later object.
  last->onPhysicsStep = [&] { first->AddComponent<HookRecorder>("g", &j)->recordFrames = true; };
  last->onFrame = [&] {
    scene.CreateObject("New")->AddComponent<HookRecorder>("n", &j)->recordFrames = true;
  };
  f.Step();
  EXPECT_EQ(j, (Journal{"g:create", "g:enable", "g:start", "f:frame", "g:frame", "last:frame", "n:create",
                        "n:enable", "f:late", "g:late"}));
  j.clear();
  f.Step();
  EXPECT_EQ(
      j, (Journal{"n:start", "f:frame", "g:frame", "last:frame", "n:frame", "f:late", "g:late", "n:late"}));
}

TEST(FramePass, EveryClassThatDefinesAHookIsVisitedWhateverItsBaseDefines) {
  Journal j;
  EngineFixture f;
  Scene& scene = f.NewScene();
  scene.CreateObject("Quiet")->AddComponent<Quiet>()->journal = &j;
  scene.CreateObject("Loud")->AddComponent<LoudSubclass>()->journal = &j;
  scene.CreateObject("Frames")->AddComponent<FramesOnly>()->journal = &j;
  scene.CreateObject("Inherits")->AddComponent<InheritsFrames>()->journal = &j;
  f.Start();
  f.Step(2);
  EXPECT_EQ(j, (Journal{"loud:frame", "frames:frame", "frames:frame", "loud:late", "loud:frame",
                        "frames:frame", "frames:frame", "loud:late"}));
}

TEST(FramePass, AComponentDisabledAndDestroyedInThePassThatVisitsItIsGoneCleanly) {
  Journal j;
  ActorAndRecorders s(&j);
  s.Run();
  s.a->onFrame = [&] {
    s.b->Enabled(false);
    engine::Destroy(s.b);
    engine::Destroy(&s.c->Owner());
  };
  s.f.Step();
  EXPECT_EQ(j, (Journal{"a:frame", "b:disable", "c:frame", "d:frame", "c:late", "d:late", "b:destroy",
                        "c:disable", "c:destroy"}));
  j.clear();
  s.f.Step();
  EXPECT_EQ(j, (Journal{"a:frame", "d:frame", "d:late"}));
}
