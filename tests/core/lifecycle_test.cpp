// Lifecycle order: scene load, activation, enabling, instantiation, destruction and reload.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/math_types.h"
#include "engine/core/scene.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/hook_recorder.h"

using engine::Scene;
using engine::SceneObject;
using testing_support::EngineFixture;
using testing_support::HookRecorder;
using Journal = std::vector<std::string>;

namespace {

// Builds Root(r1, r2 disabled) > Child(c); Sleeper(s) inactive.
struct SmallScene {
  // Components report in creation order, so reordering these lines changes the journals the tests
  // expect. r2 is switched off and the sleeper put to sleep before the engine starts, when no hook
  // has run yet.
  SmallScene(Scene& scene, Journal* j) {
    root = scene.CreateObject("Root");
    r1 = root->AddComponent<HookRecorder>("r1", j);
    r2 = root->AddComponent<HookRecorder>("r2", j);
    r2->Enabled(false);
    child = scene.CreateObject("Child", root);
    c = child->AddComponent<HookRecorder>("c", j);
    sleeper = scene.CreateObject("Sleeper");
    sleeper->SetActive(false);
    s = sleeper->AddComponent<HookRecorder>("s", j);
  }
  SceneObject* root;
  SceneObject* child;
  SceneObject* sleeper;
  HookRecorder* r1;
  HookRecorder* r2;
  HookRecorder* c;
  HookRecorder* s;
};

class TemplateInCode : public engine::Template {
 public:
  TemplateInCode(Journal* j) : Template("Bird"), _j(j) {}
  // Makes a fresh Bird with a Wing child on each call and returns the Bird, the root. The
  // recorders write to the journal long after this returns, so it must outlive them.
  SceneObject* Build(Scene& scene) const override {
    SceneObject* o = scene.CreateObject("Bird");
    o->AddComponent<HookRecorder>("bird", _j);
    SceneObject* wing = scene.CreateObject("Wing", o);
    wing->AddComponent<HookRecorder>("wing", _j);
    return o;
  }

 private:
  Journal* _j;
};

}  // namespace

TEST(Lifecycle, SceneLoadCreatesObjectByObjectThenStartsBeforeTheFirstFrame) {
  Journal j;  // outlives the engine, whose teardown still records hooks
  EngineFixture f;
  SmallScene s(f.NewScene(), &j);
  EXPECT_TRUE(j.empty()) << "no hook may run while the scene is being built";
  f.Start();
  // A disabled component is still created, so r2 logs create without enable. Component s logs
  // neither, because its object is inactive.
  EXPECT_EQ(j, (Journal{"r1:create", "r1:enable", "r2:create", "c:create", "c:enable"}));
  j.clear();
  f.Step();
  EXPECT_EQ(j, (Journal{"r1:start", "c:start"}));
  j.clear();
  f.Step(3);
  EXPECT_TRUE(j.empty()) << "start runs once";
}

TEST(Lifecycle, EnablingADisabledComponentEnablesThenStartsIt) {
  Journal j;  // outlives the engine, whose teardown still records hooks
  EngineFixture f;
  SmallScene s(f.NewScene(), &j);
  f.Start();
  f.Step();
  j.clear();
  s.r2->Enabled(true);
  // Enable fires inside the call, while start waits for the next step.
  EXPECT_EQ(j, (Journal{"r2:enable"}));
  f.Step();
  EXPECT_EQ(j, (Journal{"r2:enable", "r2:start"}));
  j.clear();
  // r2 has started by now, so switching it off and on logs both hooks but no second start.
  s.r2->Enabled(false);
  s.r2->Enabled(true);
  f.Step();
  EXPECT_EQ(j, (Journal{"r2:disable", "r2:enable"}));
}

TEST(Lifecycle, ActivationOfNestedObjectsRunsParentsFirstAndCreatesOnce) {
  Journal j;  // outlives the engine, whose teardown still records hooks
  EngineFixture f;
  Scene& scene = f.NewScene();
  SceneObject* outer = scene.CreateObject("Outer");
  // Asleep before it gets a component, so waking it later is what first creates both recorders.
  outer->SetActive(false);
  outer->AddComponent<HookRecorder>("outer", &j);
  SceneObject* inner = scene.CreateObject("Inner", outer);
  inner->AddComponent<HookRecorder>("inner", &j);
  f.Start();
  EXPECT_TRUE(j.empty());
  EXPECT_FALSE(inner->ActiveInHierarchy());
  EXPECT_TRUE(inner->ActiveSelf());

  outer->SetActive(true);
  // An object gets both create and enable before its child gets either.
  EXPECT_EQ(j, (Journal{"outer:create", "outer:enable", "inner:create", "inner:enable"}));
  j.clear();
  outer->SetActive(false);
  EXPECT_EQ(j, (Journal{"outer:disable", "inner:disable"}));
  EXPECT_FALSE(inner->ActiveInHierarchy());
  j.clear();
  // Outer is already asleep, so clearing inner's own flag logs nothing. That flag then keeps inner
  // asleep when outer wakes.
  inner->SetActive(false);
  outer->SetActive(true);
  EXPECT_EQ(j, (Journal{"outer:enable"})) << "an object inactive itself stays asleep";
  j.clear();
  inner->SetActive(true);
  f.Step();
  // Only enable comes at once from SetActive. Outer has not been stepped since it first woke, so
  // its start is still pending and runs here, ahead of inner's.
  EXPECT_EQ(j, (Journal{"inner:enable", "outer:start", "inner:start"}));
}

TEST(Lifecycle, DestructionIsDeferredToTheEndOfTheFrameChildrenFirst) {
  Journal j;  // outlives the engine, whose teardown still records hooks
  EngineFixture f;
  SmallScene s(f.NewScene(), &j);
  f.Start();
  f.Step();
  j.clear();
  // The refs turn false once their targets are destroyed, where the raw pointers in s would
  // dangle.
  engine::Ref<HookRecorder> childRef(s.c);
  engine::Ref<SceneObject> rootRef(s.root);
  engine::Destroy(s.root);
  EXPECT_TRUE(j.empty());
  EXPECT_TRUE(rootRef) << "destruction waits for the end of the frame";
  EXPECT_EQ(f.Active().FindActiveByName("Child"), s.child);
  f.Step();
  // All disables come before the first destroy, and in both passes the child goes first. r2 was
  // never enabled, so it is destroyed without a disable.
  EXPECT_EQ(j, (Journal{"c:disable", "r1:disable", "c:destroy", "r1:destroy", "r2:destroy"}));
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(rootRef);
  EXPECT_EQ(f.Active().FindByPath("/Root"), nullptr);
  // Root took Child with it, which leaves Sleeper.
  EXPECT_EQ(f.Active().Objects().size(), 1u);
}

TEST(Lifecycle, DestroyingAComponentDuringAFrameRemovesOnlyIt) {
  Journal j;  // outlives the engine, whose teardown still records hooks
  EngineFixture f;
  SmallScene s(f.NewScene(), &j);
  f.Start();
  f.Step();
  j.clear();
  engine::Destroy(s.r1);
  engine::Destroy(s.r1);  // twice is harmless
  f.Step();
  EXPECT_EQ(j, (Journal{"r1:disable", "r1:destroy"}));
  EXPECT_EQ(s.root->Components().size(), 1u);
  // The lookup also finds a disabled component: r2 is still off.
  EXPECT_EQ(s.root->GetComponent<HookRecorder>(), s.r2);
}

TEST(Lifecycle, InstantiatedObjectsGetHooksAtOnceAndStartBeforeTheirFirstFrame) {
  Journal j;  // outlives the engine, whose teardown still records hooks
  EngineFixture f;
  Scene& scene = f.NewScene();
  scene.AddTemplate(std::make_unique<TemplateInCode>(&j));
  f.Start();
  f.Step();
  // The hooks run inside Instantiate, before it returns, so the journal below needs no step.
  SceneObject* bird =
      f.Active().Instantiate(*f.Active().FindTemplate("Bird"), {1, 2, 3}, engine::Quaternion(1, 0, 0, 0));
  ASSERT_NE(bird, nullptr);
  EXPECT_EQ(j, (Journal{"bird:create", "bird:enable", "wing:create", "wing:enable"}));
  EXPECT_EQ(bird->GetTransform().Position(), glm::vec3(1, 2, 3));
  // Build gives the wing no offset, so it sits where the bird was placed.
  EXPECT_EQ(bird->GetTransform().Child(0)->Position(), glm::vec3(1, 2, 3));
  j.clear();
  f.Step();
  EXPECT_EQ(j, (Journal{"bird:start", "wing:start"}));
}

TEST(Lifecycle, UnloadingASceneDisablesAllThenDestroysAllChildrenFirst) {
  Journal j;
  {
    EngineFixture f;
    SmallScene s(f.NewScene(), &j);
    f.Start();
    f.Step();
    j.clear();
    // Replacing the scene unloads the old one with hooks.
    f.NewScene("Next");
    f.Start();
    // Checked inside the block, before the fixture's own teardown can add hooks.
    EXPECT_EQ(j, (Journal{"c:disable", "r1:disable", "c:destroy", "r1:destroy", "r2:destroy"}))
        << "the inactive object's component was never created, so it hears nothing";
  }
}

TEST(Lifecycle, ReparentingUnderAnInactiveParentDisables) {
  Journal j;  // outlives the engine, whose teardown still records hooks
  EngineFixture f;
  SmallScene s(f.NewScene(), &j);
  f.Start();
  j.clear();
  // The child's own flag stays on; the inactive new parent alone puts c to sleep, at once and
  // without a step.
  s.child->GetTransform().SetParent(&s.sleeper->GetTransform());
  EXPECT_EQ(j, (Journal{"c:disable"}));
  EXPECT_FALSE(s.child->ActiveInHierarchy());
}
