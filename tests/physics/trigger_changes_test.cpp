// A trigger without a body changed between steps (its layer, enabled state, place, size or trigger flag), or
// destroyed by a handler in the step that found it, is reported once per change: no enter missed or doubled.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "tests/physics/physics_test_scene.h"

namespace {

using engine::Physics;
using engine::SceneObject;
using physics_test::ContactEvent;
using physics_test::ContactLog;
using physics_test::Count;
using physics_test::PhysicsScene;

SceneObject* Kinematic(SceneObject* o) {
  o->GetComponent<engine::RigidBody>()->isKinematic = true;
  return o;
}

// A body inside a static trigger that leaves its layer, is disabled, deactivated, moved, shrunk or made solid
// hears one exit for each enter, in that order, and one enter again when it comes back.
TEST(PhysicsTriggerChanges, LeavingByLayerStateMoveOrSizeGivesOneExitPerEnter) {
  struct Case {
    const char* name;
    void (*leave)(SceneObject& gate);
    void (*back)(SceneObject& gate);
  };
  const std::vector<Case> cases = {
      {"layer", [](SceneObject& g) { g.Layer(9); }, [](SceneObject& g) { g.Layer(0); }},
      {"disabled", [](SceneObject& g) { g.GetComponent<engine::BoxCollider>()->Enabled(false); },
       [](SceneObject& g) { g.GetComponent<engine::BoxCollider>()->Enabled(true); }},
      {"deactivated", [](SceneObject& g) { g.SetActive(false); }, [](SceneObject& g) { g.SetActive(true); }},
      {"moved",
       [](SceneObject& g) {
         g.GetTransform().Position({50.0f, 0.0f, 0.0f});
       },
       [](SceneObject& g) {
         g.GetTransform().Position({0.0f, 0.0f, 0.0f});
       }},
      {"shrunk",
       [](SceneObject& g) {
         g.GetComponent<engine::BoxCollider>()->Size({0.1f, 0.1f, 0.1f});
       },
       [](SceneObject& g) {
         g.GetComponent<engine::BoxCollider>()->Size({3.0f, 3.0f, 3.0f});
       }},
      // A kinematic body meets no solid static collider, so a gate that stops being a trigger lets go.
      {"solid", [](SceneObject& g) { g.GetComponent<engine::BoxCollider>()->isTrigger = false; },
       [](SceneObject& g) { g.GetComponent<engine::BoxCollider>()->isTrigger = true; }},
  };
  Physics::IgnoreLayerCollision(0, 9);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsScene s(false);
    std::vector<ContactEvent> log;
    SceneObject* probe = Kinematic(s.SphereBody("Probe", {0.0f, 0.0f, 20.0f}, 0.5f));
    probe->AddComponent<ContactLog>("probe", &log);
    SceneObject* gate = s.StaticBox("Gate", {0.0f, 0.0f, 0.0f}, {3.0f, 3.0f, 3.0f}, true);
    s.Start();
    s.Steps(1);
    // Off the gate's centre, so a shrunk gate lets go of it.
    probe->GetTransform().Position({1.2f, 0.0f, 0.0f});
    s.Steps(2);
    c.leave(*gate);
    s.Steps(2);
    c.back(*gate);
    s.Steps(2);
    std::vector<std::string> kinds;
    for (const ContactEvent& e : log) kinds.push_back(e.kind + " " + e.other);
    EXPECT_EQ(kinds, (std::vector<std::string>{"enter Gate", "exit Gate", "enter Gate"}));
  }
  Physics::ResetLayerCollisions();
}

// A trigger riding on a body meets a static trigger once whichever of the two is older (the pair is
// tested by one side only), and a static trigger destroyed by a handler in the step that found it
// gives every enter its one exit and is gone from the steps after.
TEST(PhysicsTriggerChanges, RidingAndStaticTriggersMeetOnceAndADestroyedOneLetsGo) {
  for (const bool riderFirst : {true, false}) {
    SCOPED_TRACE(riderFirst ? "rider older" : "static triggers older");
    PhysicsScene s(false);
    std::vector<ContactEvent> log;
    SceneObject* probe = nullptr;
    SceneObject* sensor = nullptr;
    const auto makeProbe = [&] {
      probe = Kinematic(s.SphereBody("Probe", {0.0f, 0.0f, 20.0f}, 0.5f));
      sensor = s.scene->CreateObject("Sensor", probe);
      auto* ball = sensor->AddComponent<engine::SphereCollider>();
      ball->Radius(1.0f);
      ball->isTrigger = true;
      sensor->AddComponent<ContactLog>("sensor", &log);
    };
    if (riderFirst) makeProbe();
    SceneObject* first = s.StaticBox("First", {0.0f, 0.0f, 0.0f}, {3.0f, 3.0f, 3.0f}, true);
    SceneObject* second = s.StaticBox("Second", {0.5f, 0.0f, 0.0f}, {3.0f, 3.0f, 3.0f}, true);
    first->AddComponent<ContactLog>("first", &log);
    second->AddComponent<ContactLog>("second", &log);
    if (!riderFirst) makeProbe();
    log.reserve(64);
    bool destroyed = false;
    sensor->GetComponent<ContactLog>()->react = [&](const ContactEvent& e) {
      if (e.kind == "enter" && e.other == "First" && !destroyed) {
        destroyed = true;
        engine::Destroy(second);
      }
    };
    s.Start();
    s.Steps(1);
    probe->GetTransform().Position({0.0f, 0.0f, 0.0f});
    s.Steps(3);
    EXPECT_EQ(Count(log, "enter", "sensor", "First"), 1);
    EXPECT_EQ(Count(log, "enter", "first", "Sensor"), 1);
    EXPECT_EQ(Count(log, "enter", "first", "Probe"), 1);
    EXPECT_EQ(Count(log, "enter", "sensor", "Second"), Count(log, "exit", "sensor", "Second"));
    EXPECT_LE(Count(log, "enter", "sensor", "Second"), 1);
    EXPECT_EQ(Count(log, "exit", "sensor"), Count(log, "exit", "sensor", "Second"));

    // The one left still holds the probe; leaving it is one exit on each side.
    probe->GetTransform().Position({0.0f, 0.0f, 20.0f});
    s.Steps(2);
    EXPECT_EQ(Count(log, "exit", "sensor", "First"), 1);
    EXPECT_EQ(Count(log, "exit", "first", "Sensor"), 1);
    EXPECT_EQ(Count(log, "exit", "first", "Probe"), 1);
  }
}

}  // namespace

// A trigger whose grandparent, not its parent, moves under a body or away from one changes sides with it:
// riding on the body it is one of the body's parts (its own sphere never enters it); left on its own
// beside the body it is a static trigger the body enters.
TEST(PhysicsTriggerChanges, AGrandparentMovedUnderOrAwayFromABodyTakesTheTriggerAlong) {
  struct Case {
    const char* name;
    bool startsUnderBody;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"moved under the body", false, {}},
      {"moved away from the body", true, {"enter Gate"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsScene s(false);
    std::vector<ContactEvent> log;
    SceneObject* carrier = Kinematic(s.SphereBody("Carrier", {0.0f, 0.0f, 0.0f}, 0.5f));
    carrier->AddComponent<ContactLog>("carrier", &log);
    SceneObject* rack = s.scene->CreateObject("Rack");
    SceneObject* gate = s.StaticBox("Gate", {0.0f, 0.0f, 0.0f}, {3.0f, 3.0f, 3.0f}, true);
    gate->GetTransform().SetParent(&rack->GetTransform(), false);
    if (c.startsUnderBody) {
      rack->GetTransform().SetParent(&carrier->GetTransform(), false);
    } else {
      rack->GetTransform().Position({50.0f, 0.0f, 0.0f});
    }
    s.Start();
    s.Steps(2);
    ASSERT_TRUE(log.empty());
    if (c.startsUnderBody) {
      rack->GetTransform().SetParent(nullptr, true);  // stays where it is, over the carrier
    } else {
      rack->GetTransform().SetParent(&carrier->GetTransform(), false);
    }
    s.Steps(3);
    std::vector<std::string> kinds;
    for (const ContactEvent& e : log) kinds.push_back(e.kind + " " + e.other);
    EXPECT_EQ(kinds, c.expected);
  }
}
