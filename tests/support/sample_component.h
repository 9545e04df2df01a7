// A registered component with one field of every kind the scene files support, for loader and script tests.
#pragma once

#include <string>
#include <vector>

#include "engine/core/bound_event.h"
#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/scene.h"

namespace testing_support {

enum class SampleMode { Calm, Windy, Stormy };

class Sample : public engine::Component {
  ENGINE_COMPONENT(Sample)

 public:
  int count = 3;
  float speed = 1.5f;
  bool loud = false;
  std::string label = "none";
  engine::Vector3 offset{0.0f, 1.0f, 0.0f};
  engine::Color tint = engine::Color::White();
  SampleMode mode = SampleMode::Calm;
  engine::Ref<engine::SceneObject> target;
  engine::Ref<Sample> buddy;
  engine::Ref<engine::Template> spawn;
  std::vector<engine::Ref<engine::SceneObject>> waypoints;
  engine::BoundEvent onPoke;

  int Doubled() const { return count * 2; }
  float Level() const { return _level; }
  void Level(float level) { _level = level; }

  void Poke() { ++pokes; }
  void Poke(int times) { pokes += times * 10; }
  void Add(int amount) { count += amount; }
  void Rename(const std::string& name) { label = name; }

  int pokes = 0;

 private:
  float _level = 0.25f;
};

// Registers Sample once; call at the start of every test that loads it.
void RegisterSample();

}  // namespace testing_support
