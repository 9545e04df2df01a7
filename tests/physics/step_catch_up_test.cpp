// The step sees every change to a standalone collider made since the last step, with no query between:
// a move of its own transform or an ancestor's, a size set, a re-parenting, for triggers and solids alike.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "tests/physics/physics_test_scene.h"

namespace {

using engine::SceneObject;
using physics_test::ContactEvent;
using physics_test::ContactLog;
using physics_test::Count;
using physics_test::PhysicsScene;

struct Change {
  const char* name;
  // Brings the gate (a 1 m box 20 m off, under `holder`) onto the probe at the origin; `near` is 20 m the
  // other way, so the gate's own offset puts it on the probe under that parent.
  std::function<void(SceneObject& gate, SceneObject& holder, SceneObject& near)> apply;
};

TEST(PhysicsStepCatchUp, EveryChangeSinceTheLastStepReachesTheNextStep) {
  const std::vector<Change> changes = {
      {"own move",
       [](SceneObject& gate, SceneObject&, SceneObject&) {
         gate.GetTransform().Position({0, 0, 0});
       }},
      {"ancestor's move",
       [](SceneObject&, SceneObject& holder, SceneObject&) {
         holder.GetTransform().Position({-20, 0, 0});
       }},
      {"size set",
       [](SceneObject& gate, SceneObject&, SceneObject&) {
         gate.GetComponent<engine::BoxCollider>()->Size({44.0f, 1.0f, 1.0f});
       }},
      {"re-parented", [](SceneObject& gate, SceneObject&,
                         SceneObject& near) { gate.GetTransform().SetParent(&near.GetTransform(), false); }},
  };
  for (const bool trigger : {true, false}) {
    for (const Change& change : changes) {
      SCOPED_TRACE(std::string(change.name) + (trigger ? ", trigger" : ", solid"));
      PhysicsScene s(false);
      std::vector<ContactEvent> log;
      SceneObject* probe = s.SphereBody("Probe", {0.0f, 0.0f, 0.0f}, 0.5f);
      probe->AddComponent<ContactLog>("probe", &log);
      SceneObject* holder = s.scene->CreateObject("Holder");
      SceneObject* near = s.scene->CreateObject("Near");
      near->GetTransform().Position({-20.0f, 0.0f, 0.0f});
      SceneObject* gate = s.StaticBox("Gate", {20.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, trigger);
      gate->GetTransform().SetParent(&holder->GetTransform(), true);
      s.Start();
      s.Steps(2);
      ASSERT_TRUE(log.empty());
      change.apply(*gate, *holder, *near);
      s.Steps(1);
      EXPECT_EQ(Count(log, trigger ? "enter" : "begin", "probe", "Gate"), 1);
    }
  }
}

}  // namespace
