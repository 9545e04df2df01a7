// Collision and trigger events: begin/end pairs, impulses, triggers, removal and delivery rules.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "tests/physics/physics_test_scene.h"

using engine::RigidBody;
using engine::SceneObject;
using engine::Vector3;
using physics_test::ContactEvent;
using physics_test::ContactLog;
using physics_test::Count;
using physics_test::PhysicsScene;

// Drops, flies, rests and removes bodies, then checks where they end up and which events their
// objects hear. A test builds its scene, starts it and steps it, and sets any starting velocity
// only after Start. ContactLog components append to one vector, which is declared before the scene
// so that it outlives them. Count then tallies the entries by kind, listener and, if given, the
// other object. Solid contacts log "begin" and "end", triggers "enter" and "exit". A react
// callback lets a test act while events are being delivered.
TEST(PhysicsContacts, ADroppedBodyComesToRestOnABox) {
  PhysicsScene s;
  s.StaticBox("Ground", {0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f});
  SceneObject* crate = s.BoxBody("Crate", {0.0f, 3.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  s.Start();
  s.Seconds(3.0f);
  auto* body = crate->GetComponent<RigidBody>();
  EXPECT_NEAR(crate->GetTransform().Position().y, 0.5f, 0.02f);
  EXPECT_LT(glm::length(body->Velocity()), 0.05f);
}

TEST(PhysicsContacts, OnePairBeginsOnceAndEndsOnceAfterLiftOffOnBothSides) {
  std::vector<ContactEvent> log;
  PhysicsScene s;
  SceneObject* ground = s.StaticBox("Ground", {0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f});
  ground->AddComponent<ContactLog>("ground", &log);
  // The crate's underside starts 0.1 m above the ground, so the begin comes from a real landing
  // and not from the starting pose.
  SceneObject* crate = s.BoxBody("Crate", {0.0f, 0.6f, 0.0f}, {1.0f, 1.0f, 1.0f});
  crate->AddComponent<ContactLog>("crate", &log);
  s.Start();
  s.Seconds(2.0f);  // lands, bounces on nothing, settles and may fall asleep: still one begin
  EXPECT_EQ(Count(log, "begin", "crate", "Ground"), 1);
  EXPECT_EQ(Count(log, "begin", "ground", "Crate"), 1);
  // The total rules out what the counts above would miss, such as an early end or an event of
  // another kind.
  EXPECT_EQ(log.size(), 2u);

  auto* body = crate->GetComponent<RigidBody>();
  // With gravity off, 3 m/s upwards carries the crate about 3 m clear in the next second. It may
  // be asleep by now, so setting the velocity must also get it moving again.
  body->useGravity = false;
  body->Velocity({0.0f, 3.0f, 0.0f});
  s.Seconds(1.0f);
  EXPECT_EQ(Count(log, "end", "crate", "Ground"), 1);
  EXPECT_EQ(Count(log, "end", "ground", "Crate"), 1);
  EXPECT_EQ(log.size(), 4u);
  // Each side gets the pair from its own point of view: thisCollider is the listener's collider,
  // never the other one.
  for (const auto& e : log) EXPECT_EQ(e.thisCollider, e.self == "crate" ? "Crate" : "Ground");
}

// How the crash thresholds (a hit above 5, a crash above 20) grade a 1 kg aeroplane flying into a
// wall head-on, as a box or a sphere. With no bounce the impulse is about mass × speed:
//   speed  2 m/s -> impulse ~2  -> nothing
//   speed  8 m/s -> impulse ~8  -> hit
//   speed 15 m/s -> impulse ~15 -> hit
//   speed 30 m/s -> impulse ~30 -> hit and crash
TEST(PhysicsContacts, ImpactImpulseGrowsWithSpeedAndGradesHitsAndCrashes) {
  struct Case {
    float speed;
    bool hit;
    bool crash;
  };
  const Case cases[] = {{2.0f, false, false}, {8.0f, true, false}, {15.0f, true, false}, {30.0f, true, true}};
  for (bool sphere : {false, true}) {
    // Starts again for each shape, because the strict rise with speed is checked within one shape
    // only.
    float previous = 0.0f;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(sphere ? "sphere" : "box") + " at " + std::to_string(c.speed));
      std::vector<ContactEvent> log;
      PhysicsScene s(false);
      s.StaticBox("Wall", {0.0f, 0.0f, 12.0f}, {10.0f, 10.0f, 1.0f});
      SceneObject* plane = sphere ? s.SphereBody("Plane", {0.0f, 0.0f, 0.0f}, 0.5f, 1.0f)
                                  : s.BoxBody("Plane", {0.0f, 0.0f, 0.0f}, {1.0f, 0.5f, 2.0f}, 1.0f);
      plane->AddComponent<ContactLog>("plane", &log);
      s.Start();
      plane->GetComponent<RigidBody>()->Velocity({0.0f, 0.0f, c.speed});
      // At 2 m/s the box needs over 5 s for the 10.5 m from its nose to the wall's near face, and
      // the step limit has to cover that. Stopping at the first event keeps log[0] the impact
      // itself.
      for (int i = 0; i < 400 && log.empty(); ++i) s.Steps(1);
      ASSERT_FALSE(log.empty());
      ASSERT_EQ(log[0].kind, "begin");
      const float impulse = log[0].impulse;
      // The allowed band never straddles a threshold: 8 m/s gives 6.3 to 9.7, above 5; 15 m/s
      // gives 12.25 to 17.75, below 20; 30 m/s gives 25 to 35.
      EXPECT_NEAR(impulse, c.speed, 0.15f * c.speed + 0.5f);  // plus a little push-out of the overlap
      EXPECT_GT(impulse, previous);
      EXPECT_GT(log[0].contacts, 0);
      EXPECT_EQ(impulse > 5.0f, c.hit);
      EXPECT_EQ(impulse > 20.0f, c.crash);
      previous = impulse;
    }
  }
}

TEST(PhysicsContacts, ARestingContactBeginsWithANearZeroImpulse) {
  std::vector<ContactEvent> log;
  PhysicsScene s;
  s.StaticBox("Platform", {0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f});
  // Half the plane's height is 0.25, so it starts exactly on the platform's top at y = 0 and has
  // no fall to build up speed.
  SceneObject* plane = s.BoxBody("Plane", {0.0f, 0.25f, 0.0f}, {1.0f, 0.5f, 2.0f});
  plane->AddComponent<ContactLog>("plane", &log);
  s.Start();
  s.Seconds(1.0f);
  ASSERT_EQ(Count(log, "begin", "plane", "Platform"), 1);
  // The first entry must be the begin, as this pair cannot end before it has begun. Its impulse
  // stays far below the hit threshold of 5, so standing on a platform does not count as a hit.
  EXPECT_LT(log[0].impulse, 0.5f);
}

// A body crossing trigger volumes; the running count (enters minus exits) never drops to 0 inside.
TEST(PhysicsContacts, TriggerEnterAndExitCountsForOneAndTwoOverlappingVolumes) {
  struct Case {
    bool kinematic;
    int volumes;
  };
  const Case cases[] = {{false, 1}, {false, 2}, {true, 1}, {true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kinematic ? "kinematic" : "dynamic") + " through " +
                 std::to_string(c.volumes));
    std::vector<ContactEvent> log;
    PhysicsScene s(false);
    // A covers x = -3 to 1 and B, when present, -1 to 3. They overlap, so the mover enters B
    // before it leaves A.
    SceneObject* a = s.StaticBox("A", {-1.0f, 0.0f, 0.0f}, {4.0f, 4.0f, 4.0f}, true);
    a->AddComponent<ContactLog>("a", &log);
    if (c.volumes == 2) {
      SceneObject* b = s.StaticBox("B", {1.0f, 0.0f, 0.0f}, {4.0f, 4.0f, 4.0f}, true);
      b->AddComponent<ContactLog>("b", &log);
    }
    SceneObject* mover = s.SphereBody("Mover", {-8.0f, 0.0f, 0.0f}, 0.5f);
    int inside = 0;
    bool droppedToZeroInside = false;
    auto* moverLog = mover->AddComponent<ContactLog>("mover", &log);
    moverLog->react = [&](const ContactEvent& e) {
      // Through two volumes the count should run 1, 2, 1, 0. Reporting A's exit before B's enter
      // would make it touch 0 halfway.
      inside += e.kind == "enter" ? 1 : (e.kind == "exit" ? -1 : 0);
      const float x = mover->GetTransform().Position().x;
      // With its 0.5 m radius the mover touches A from x = -3.5 to 1.5, and B up to 3.5. The
      // limits lie 1 m further in, so the proper last exit is not mistaken for a drop.
      if (inside == 0 && x > -2.5f && x < (c.volumes == 2 ? 2.5f : 0.5f)) droppedToZeroInside = true;
    };
    auto* body = mover->GetComponent<RigidBody>();
    body->isKinematic = c.kinematic;
    s.Start();
    const float speed = 6.0f;
    if (!c.kinematic) body->Velocity({speed, 0.0f, 0.0f});
    for (int i = 0; i < 150; ++i) {
      // A kinematic body is moved by code, one step's distance before each step, so it follows the
      // same path as the dynamic one.
      if (c.kinematic) mover->GetTransform().Translate({speed * engine::Time::FixedDeltaTime(), 0.0f, 0.0f});
      s.Steps(1);
    }
    // Shows that the mover has left every volume, so no exit is still to come when the events are
    // counted.
    EXPECT_GT(mover->GetTransform().Position().x, 6.0f);
    EXPECT_EQ(Count(log, "enter", "mover"), c.volumes);
    EXPECT_EQ(Count(log, "exit", "mover"), c.volumes);
    EXPECT_EQ(Count(log, "enter", "a", "Mover"), 1);
    EXPECT_EQ(Count(log, "exit", "a", "Mover"), 1);
    // With one volume there is no B and no "b" listener, hence 0.
    EXPECT_EQ(Count(log, "enter", "b", "Mover"), c.volumes == 2 ? 1 : 0);
    EXPECT_EQ(inside, 0);
    EXPECT_FALSE(droppedToZeroInside);
  }
}

TEST(PhysicsContacts, TriggerEnterAndExitFollowTheShapesNotTheirBounds) {
  // A sphere trigger's box-shaped bounds reach further than the sphere: a body grazing the corner
  // region must not enter.
  std::vector<ContactEvent> log;
  PhysicsScene s(false);
  SceneObject* pickup = s.scene->CreateObject("Pickup");
  auto* sphere = pickup->AddComponent<engine::SphereCollider>();
  sphere->Radius(2.0f);
  sphere->isTrigger = true;
  pickup->AddComponent<ContactLog>("pickup", &log);
  // The path runs √(2.1² + 2.1²) ≈ 2.97 m from the trigger's centre line, more than the two radii
  // together (2.25). The bounds do overlap, as the mover reaches in to 1.85 and the trigger's
  // bounds end at 2.
  SceneObject* mover = s.SphereBody("Mover", {-6.0f, 2.1f, 2.1f}, 0.25f);  // the corner passes within bounds
  s.Start();
  mover->GetComponent<RigidBody>()->Velocity({8.0f, 0.0f, 0.0f});
  s.Seconds(1.5f);
  EXPECT_EQ(Count(log, "enter", "pickup"), 0);
  // The velocity is still 8 m/s along x, so the body makes a second pass. At y = 0.5 it goes
  // through the sphere and, after 12 m, is out again. The counts below cover both passes.
  mover->GetTransform().Position({-6.0f, 0.5f, 0.0f});
  s.Seconds(1.5f);
  EXPECT_EQ(Count(log, "enter", "pickup"), 1);
  EXPECT_EQ(Count(log, "exit", "pickup"), 1);
}

// A body held deep inside a turned trigger box stays entered as it moves about in it; one in the corner
// of the box's bounds but outside the box itself never enters.
TEST(PhysicsContacts, ABodyInsideATurnedTriggerBoxStaysInAndOneInItsBoundsCornerNeverEnters) {
  std::vector<ContactEvent> log;
  PhysicsScene s(false);
  SceneObject* bounds = s.StaticBox("Bounds", {0.0f, 0.0f, 0.0f}, {20.0f, 20.0f, 20.0f}, true);
  bounds->GetTransform().Rotation(glm::angleAxis(glm::radians(45.0f), engine::Vector3{0.0f, 1.0f, 0.0f}));
  bounds->AddComponent<ContactLog>("bounds", &log);
  SceneObject* inside = s.BoxBody("Inside", {0.0f, 0.0f, 0.0f}, {1.0f, 0.5f, 2.0f});
  inside->GetComponent<RigidBody>()->isKinematic = true;
  // Inside the box as it would stand unturned, and in its bounds, but 12.7 m out along its turned x.
  SceneObject* corner = s.BoxBody("Corner", {9.0f, 0.0f, 9.0f}, {1.0f, 1.0f, 1.0f});
  corner->GetComponent<RigidBody>()->isKinematic = true;
  s.Start();
  for (int i = 0; i < 120; ++i) {
    const float a = 0.05f * static_cast<float>(i);
    inside->GetTransform().Position({5.0f * std::sin(a), 2.0f * std::cos(a), 5.0f * std::cos(a)});
    inside->GetTransform().Rotation(glm::angleAxis(a, engine::Vector3{0.3f, 0.9f, 0.3f}));
    s.Steps(1);
  }
  EXPECT_EQ(Count(log, "enter", "bounds", "Inside"), 1);
  EXPECT_EQ(Count(log, "exit", "bounds", "Inside"), 0);
  EXPECT_EQ(Count(log, "enter", "bounds", "Corner"), 0);
  inside->GetTransform().Position({0.0f, 30.0f, 0.0f});
  s.Steps(2);
  EXPECT_EQ(Count(log, "exit", "bounds", "Inside"), 1);
}

// A bar turned across a trigger box's edge, its bounds reaching a metre into the box and its shape 0.6 m
// short of it, never enters; one laid inside the box enters once.
TEST(PhysicsContacts, ABarWhoseBoundsReachIntoATriggerBoxButNotItsShapeNeverEnters) {
  std::vector<ContactEvent> log;
  PhysicsScene s(false);
  SceneObject* room = s.StaticBox("Room", {0.0f, 0.0f, 0.0f}, {20.0f, 20.0f, 20.0f}, true);
  room->AddComponent<ContactLog>("room", &log);
  const auto bar = [&s](const char* name, const engine::Vector3& at) {
    SceneObject* o = s.BoxBody(name, at, {4.0f, 0.2f, 0.2f});
    o->GetComponent<RigidBody>()->isKinematic = true;
    o->GetTransform().Rotation(glm::angleAxis(glm::radians(45.0f), engine::Vector3{0.0f, 1.0f, 0.0f}));
    return o;
  };
  bar("Across", {10.5f, 0.0f, 10.5f});  // along x + z = 21, beyond the box's edge at x + z = 20
  bar("Within", {8.0f, 0.0f, 8.0f});
  s.Start();
  s.Steps(3);
  EXPECT_EQ(Count(log, "enter", "room", "Across"), 0);
  EXPECT_EQ(Count(log, "enter", "room", "Within"), 1);
}

TEST(PhysicsContacts, AChildColliderReportsToItsRigidBodysObject) {
  std::vector<ContactEvent> log;
  PhysicsScene s;
  SceneObject* ground = s.StaticBox("Ground", {0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f});
  ground->AddComponent<ContactLog>("ground", &log);
  SceneObject* plane = s.scene->CreateObject("Plane");
  plane->GetTransform().Position({0.0f, 1.0f, 0.0f});
  // The plane has a body but no collider of its own; its only shape is the wing's.
  plane->AddComponent<RigidBody>();
  plane->AddComponent<ContactLog>("plane", &log);
  SceneObject* wing = s.scene->CreateObject("Wing", plane);
  wing->GetTransform().LocalPosition({2.0f, -0.5f, 0.0f});
  wing->AddComponent<engine::BoxCollider>()->Size({1.0f, 0.2f, 1.0f});
  wing->AddComponent<ContactLog>("wing", &log);
  s.Start();
  s.Seconds(1.0f);
  // One contact reaches three listeners: the object with the body, the child with the collider,
  // and the ground, which is told the wing's name and not the plane's.
  ASSERT_EQ(Count(log, "begin", "plane", "Ground"), 1);
  EXPECT_EQ(Count(log, "begin", "wing", "Ground"), 1);
  EXPECT_EQ(Count(log, "begin", "ground", "Wing"), 1);
  for (const auto& e : log) {
    if (e.self == "plane") {
      EXPECT_EQ(e.thisCollider, "Wing");
    }
  }
  // The wing moves with its body as one rigid piece (it tips over: the centre of mass is off the wing).
  EXPECT_LT(plane->GetTransform().Position().y, 0.9f);
  // Position and tilt both change in the fall, but the distance between the two objects must stay
  // √(2² + 0.5²) ≈ 2.06 m.
  EXPECT_NEAR(glm::distance(plane->GetTransform().Position(), wing->GetTransform().Position()),
              glm::length(Vector3(2.0f, -0.5f, 0.0f)), 1e-3f);
}

// A collider leaving the world while touching: the other side always hears the end; its own object
// hears it only while it still receives contacts (a disabled collider's object does).
TEST(PhysicsContacts, RemovingATouchingColliderEndsItsPairCleanly) {
  enum class Removal { DestroyObject, DeactivateObject, DisableCollider };
  struct Case {
    Removal removal;
    const char* name;
    int groundEnds;
  };
  const Case cases[] = {{Removal::DestroyObject, "destroy", 0},
                        {Removal::DeactivateObject, "deactivate", 0},
                        {Removal::DisableCollider, "disable", 1}};
  for (const Case& c : cases) {
    for (bool trigger : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (trigger ? " trigger" : " solid"));
      std::vector<ContactEvent> log;
      PhysicsScene s;
      SceneObject* ground = s.StaticBox("Ground", {0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f}, trigger);
      ground->AddComponent<ContactLog>("ground", &log);
      SceneObject* crate = s.BoxBody("Crate", {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f});
      // A trigger holds nothing up. With gravity on, the crate would sink through it and could end
      // the pair by itself, before the removal under test.
      crate->GetComponent<RigidBody>()->useGravity = !trigger;
      crate->AddComponent<ContactLog>("crate", &log);
      s.Start();
      s.Seconds(0.5f);
      const char* begin = trigger ? "enter" : "begin";
      const char* end = trigger ? "exit" : "end";
      // The pair must be open before the removal, or the end counted below would prove nothing.
      ASSERT_EQ(Count(log, begin, "crate", "Ground"), 1);
      // After this switch the ground is referred to only by name in the log, since in the destroy
      // case its pointer may no longer be used.
      switch (c.removal) {
        case Removal::DestroyObject:
          engine::Destroy(ground);
          break;
        case Removal::DeactivateObject:
          ground->SetActive(false);
          break;
        case Removal::DisableCollider:
          ground->GetComponent<engine::BoxCollider>()->Enabled(false);
          break;
      }
      s.Seconds(1.0f);
      EXPECT_EQ(Count(log, end, "crate", "Ground"), 1);
      EXPECT_EQ(Count(log, end, "ground"), c.groundEnds);
      // Still the one begin from before: the removal must not make the pair start again.
      EXPECT_EQ(Count(log, begin, "crate"), 1);
      // The world must forget the pair as well as report its end.
      EXPECT_EQ(s.world.GetStats().openPairs, 0);
      if (!trigger) {
        EXPECT_LT(crate->GetTransform().Position().y, 0.0f);  // nothing holds it up any more
      }
    }
  }
}

TEST(PhysicsContacts, AComponentDeactivatedByAnEarlierEventOfTheStepHearsNoMore) {
  std::vector<ContactEvent> log;
  PhysicsScene s(false);
  // A and B fill the same space, so the mover enters both in one step and two pairs wait for
  // delivery together.
  s.StaticBox("A", {0.0f, 0.0f, 0.0f}, {4.0f, 4.0f, 4.0f}, true)->AddComponent<ContactLog>("a", &log);
  s.StaticBox("B", {0.0f, 0.0f, 0.0f}, {4.0f, 4.0f, 4.0f}, true)->AddComponent<ContactLog>("b", &log);
  SceneObject* mover = s.SphereBody("Mover", {-10.0f, 0.0f, 0.0f}, 0.5f);
  auto* moverLog = mover->AddComponent<ContactLog>("mover", &log);
  moverLog->react = [mover](const ContactEvent& e) {
    // Runs during delivery of the first pair. The mover is inactive from then on, so it must not
    // hear B's enter, although that pair was found in the same step.
    if (e.kind == "enter") mover->SetActive(false);
  };
  s.Start();
  s.Steps(1);
  // The jump comes after a step spent well outside, so both overlaps are new in the next one.
  mover->GetTransform().Position({0.0f, 0.0f, 0.0f});  // into both at once
  s.Steps(1);
  EXPECT_EQ(Count(log, "enter", "mover"), 1);
  EXPECT_EQ(Count(log, "enter", "a", "Mover"), 1);
  // Leaving the world by deactivation ends the pairs, but an inactive object is not told.
  EXPECT_EQ(Count(log, "exit", "mover"), 0);
  // Stable order: the lower collider id comes first, so A's pair is delivered before B's.
  EXPECT_EQ(log[0].self, "a");
}

TEST(PhysicsContacts, IgnoredLayersNeitherCollideNorReport) {
  // Layer rules are static state shared by all tests. The destructor restores them however the
  // test ends, even if an assertion returns early.
  struct ResetLayers {
    ~ResetLayers() { engine::Physics::ResetLayerCollisions(); }
  } reset;
  std::vector<ContactEvent> log;
  PhysicsScene s;
  SceneObject* ground = s.StaticBox("Ground", {0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f});
  ground->Layer(9);
  SceneObject* ghost = s.BoxBody("Ghost", {0.0f, 0.6f, 0.0f}, {1.0f, 1.0f, 1.0f});
  ghost->Layer(8);
  ghost->AddComponent<ContactLog>("ghost", &log);
  engine::Physics::IgnoreLayerCollision(8, 9);
  // Set as (8, 9) and read as (9, 8): the rule belongs to the pair, whichever layer is named
  // first.
  EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(9, 8));
  s.Start();
  s.Seconds(1.0f);
  EXPECT_TRUE(log.empty());
  // The ground's underside is at y = -1, so a centre below that means the ghost fell through. An
  // empty log alone could also come from a body that never moved.
  EXPECT_LT(ghost->GetTransform().Position().y, -1.0f);
}
