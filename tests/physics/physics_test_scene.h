// Test helpers for physics: a world inside an engine fixture, object builders and a contact journal.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "tests/support/engine_fixture.h"

namespace physics_test {

struct ContactEvent {
  std::string kind;   // "begin", "end", "enter", "exit"
  std::string self;   // label of the journal component that heard it
  std::string other;  // the other collider's object
  float impulse = 0.0f;
  int contacts = 0;
  std::string thisCollider;  // the touched collider's object (collisions only)
};

// Writes every contact hook into a journal; `react` runs inside the hook (to deactivate things).
class ContactLog : public engine::Component {
 public:
  ContactLog(std::string label, std::vector<ContactEvent>* journal)
      : _label(std::move(label)), _journal(journal) {}
  const char* TypeName() const override { return "ContactLog"; }
  std::function<void(const ContactEvent&)> react;

 protected:
  void OnCollisionBegin(const engine::Collision& c) override { Note("begin", c); }
  void OnCollisionEnd(const engine::Collision& c) override { Note("end", c); }
  void OnTriggerEnter(engine::Collider& other) override { Note("enter", other); }
  void OnTriggerExit(engine::Collider& other) override { Note("exit", other); }

 private:
  void Note(const char* kind, const engine::Collision& c) {
    Push({kind, _label, c.other->Name(), glm::length(c.impulse), static_cast<int>(c.contacts.size()),
          c.thisCollider ? c.thisCollider->Owner().Name() : ""});
  }
  void Note(const char* kind, engine::Collider& other) {
    Push({kind, _label, other.Owner().Name(), 0.0f, 0, ""});
  }
  void Push(const ContactEvent& e) {
    _journal->push_back(e);
    if (react) react(e);
  }
  std::string _label;
  std::vector<ContactEvent>* _journal;
};

inline int Count(const std::vector<ContactEvent>& log, const std::string& kind, const std::string& self,
                 const std::string& other = "") {
  int n = 0;
  for (const auto& e : log)
    n += (e.kind == kind && e.self == self && (other.empty() || e.other == other)) ? 1 : 0;
  return n;
}

// The world is a member before the fixture, so it outlives the engine's teardown.
class PhysicsScene {
 public:
  engine::PhysicsWorld world;
  testing_support::EngineFixture fixture;
  engine::Scene* scene = nullptr;

  explicit PhysicsScene(bool gravity = true) {
    fixture.Engine().AddSystem(&world);
    if (!gravity) world.Gravity(engine::Vector3(0.0f));
    scene = &fixture.NewScene();
  }

  void Start() { scene = &fixture.Start(); }
  // One physics step per frame: frames of exactly the fixed step.
  void Steps(int n) { fixture.Step(n, static_cast<double>(engine::Time::FixedDeltaTime())); }
  void Seconds(float s) { Steps(static_cast<int>(s / engine::Time::FixedDeltaTime() + 0.5f)); }

  engine::SceneObject* StaticBox(const std::string& name, const engine::Vector3& position,
                                 const engine::Vector3& size, bool trigger = false) {
    engine::SceneObject* o = scene->CreateObject(name);
    o->GetTransform().Position(position);
    auto* box = o->AddComponent<engine::BoxCollider>();
    box->Size(size);
    box->isTrigger = trigger;
    return o;
  }

  engine::SceneObject* BoxBody(const std::string& name, const engine::Vector3& position,
                               const engine::Vector3& size, float mass = 1.0f) {
    engine::SceneObject* o = StaticBox(name, position, size);
    o->AddComponent<engine::RigidBody>()->mass = mass;
    return o;
  }

  engine::SceneObject* SphereBody(const std::string& name, const engine::Vector3& position, float radius,
                                  float mass = 1.0f) {
    engine::SceneObject* o = scene->CreateObject(name);
    o->GetTransform().Position(position);
    o->AddComponent<engine::SphereCollider>()->Radius(radius);
    o->AddComponent<engine::RigidBody>()->mass = mass;
    return o;
  }
};

}  // namespace physics_test
