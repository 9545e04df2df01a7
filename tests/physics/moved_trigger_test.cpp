// A trigger without a body, moved by its transform between steps, is found where it is now by every
// reader: sphere queries, rays that hit triggers, the bodies and the triggers riding on bodies.
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "tests/physics/physics_test_scene.h"

namespace {

using engine::Physics;
using engine::RaycastHit;
using engine::SceneObject;
using physics_test::ContactEvent;
using physics_test::ContactLog;
using physics_test::Count;
using physics_test::PhysicsScene;

constexpr std::uint32_t GATE_LAYER = 1u << 8;

bool SphereFinds(const engine::Vector3& at, SceneObject* object) {
  std::vector<engine::Collider*> found;
  Physics::OverlapSphere(at, 0.5f, GATE_LAYER, found);
  return found.size() == 1 && &found.front()->Owner() == object;
}

bool RayHits(const engine::Vector3& from, SceneObject* object, bool hitTriggers) {
  RaycastHit hit;
  return Physics::Raycast(from, {0.0f, 0.0f, 1.0f}, 100.0f, GATE_LAYER, hit, hitTriggers) &&
         &hit.collider->Owner() == object;
}

TEST(PhysicsMovedTrigger, EveryReaderFindsItWhereItIsNow) {
  PhysicsScene s(false);
  std::vector<ContactEvent> log;
  // Made first, so the riding sensor has the lower id and is the side that looks for the gate.
  SceneObject* probe = s.BoxBody("Probe", {30.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  probe->GetComponent<engine::RigidBody>()->isKinematic = true;
  SceneObject* sensor = s.scene->CreateObject("Sensor", probe);
  sensor->AddComponent<engine::BoxCollider>()->Size({3.0f, 3.0f, 3.0f});
  sensor->GetComponent<engine::BoxCollider>()->isTrigger = true;
  sensor->AddComponent<ContactLog>("sensor", &log);
  SceneObject* gate = s.StaticBox("Gate", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, true);
  gate->Layer(8);
  gate->AddComponent<ContactLog>("gate", &log);
  s.Start();
  s.Steps(2);
  ASSERT_TRUE(log.empty());
  ASSERT_TRUE(RayHits({0.0f, 0.0f, -10.0f}, gate, true));

  // Moved twice with a query between, and no step.
  gate->GetTransform().Position({15.0f, 0.0f, 0.0f});
  EXPECT_TRUE(SphereFinds({15.0f, 0.0f, 0.0f}, gate));
  gate->GetTransform().Position({30.0f, 0.0f, 0.0f});
  EXPECT_TRUE(SphereFinds({30.0f, 0.0f, 0.0f}, gate));
  EXPECT_FALSE(SphereFinds({15.0f, 0.0f, 0.0f}, gate));
  s.Steps(1);
  EXPECT_EQ(Count(log, "enter", "gate", "Probe"), 1);   // the body, through its leaf
  EXPECT_EQ(Count(log, "enter", "gate", "Sensor"), 1);  // the riding trigger, through the tree
  EXPECT_EQ(Count(log, "enter", "sensor", "Gate"), 1);

  gate->GetTransform().Position({60.0f, 0.0f, 0.0f});
  EXPECT_TRUE(RayHits({60.0f, 0.0f, -10.0f}, gate, true));
  EXPECT_FALSE(RayHits({30.0f, 0.0f, -10.0f}, gate, true));
  EXPECT_FALSE(RayHits({60.0f, 0.0f, -10.0f}, gate, false));  // rays skip triggers unless told
  s.Steps(1);
  EXPECT_EQ(Count(log, "exit", "gate", "Probe"), 1);
  EXPECT_EQ(Count(log, "exit", "sensor", "Gate"), 1);
}

// A trigger that gains or loses a body (re-parented, or its isTrigger flag changed) moves between the
// static triggers and those riding on bodies, and is found by the other kind each time.
TEST(PhysicsMovedTrigger, ATriggerThatGainsOrLosesABodyIsStillFound) {
  PhysicsScene s(false);
  std::vector<ContactEvent> log;
  SceneObject* carrier = s.BoxBody("Carrier", {30.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  carrier->GetComponent<engine::RigidBody>()->isKinematic = true;
  SceneObject* rider = s.scene->CreateObject("Rider", carrier);
  rider->AddComponent<engine::BoxCollider>()->Size({3.0f, 3.0f, 3.0f});
  rider->GetComponent<engine::BoxCollider>()->isTrigger = true;
  SceneObject* loose = s.StaticBox("Loose", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, true);
  loose->AddComponent<ContactLog>("loose", &log);
  s.Start();
  s.Steps(2);
  ASSERT_TRUE(log.empty());

  // The loose trigger rides on the carrier now: a part of the same body as the rider, so neither meets.
  loose->GetTransform().SetParent(&carrier->GetTransform(), false);
  s.Steps(1);
  EXPECT_EQ(Count(log, "enter", "loose", "Carrier"), 0);  // the parts of one body never meet
  EXPECT_EQ(Count(log, "enter", "loose", "Rider"), 0);

  // Off the body again and left where the carrier is: a static trigger that the body and its rider enter.
  loose->GetTransform().SetParent(nullptr, true);
  s.Steps(1);
  EXPECT_EQ(Count(log, "enter", "loose", "Carrier"), 1);
  EXPECT_EQ(Count(log, "enter", "loose", "Rider"), 1);

  // The rider stops being a trigger: a solid part of the carrier, which the static trigger still holds.
  rider->GetComponent<engine::BoxCollider>()->isTrigger = false;
  s.Steps(1);
  EXPECT_EQ(Count(log, "exit", "loose", "Rider"), 0);

  // A static trigger destroyed while others are inside: the world it lived in lets it go cleanly.
  s.scene->QueueDestroy(*loose);
  s.Steps(2);
  loose = s.StaticBox("Loose2", {30.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, true);
  loose->AddComponent<ContactLog>("loose2", &log);
  s.Steps(1);
  EXPECT_EQ(Count(log, "enter", "loose2", "Carrier"), 1);
  EXPECT_EQ(Count(log, "enter", "loose2", "Rider"), 1);
}

}  // namespace
