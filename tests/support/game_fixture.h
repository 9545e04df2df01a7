// Gameplay test fixture: the engine with every system (input, UI, physics, audio, render, ads) on
// null back ends, a scene built in code or from a small scene file, and a fixed clock.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/core/time.h"
#include "engine/runtime/runtime.h"
#include "game/game_registry.h"

namespace testing_support {

class GameFixture {
 public:
  GameFixture() {
    engine::Log::EchoToStderr(false);
    engine::Prefs::UseMemoryOnly();
    game::GameRegistry::RegisterAllComponents();
  }
  ~GameFixture() { engine::Log::EchoToStderr(true); }

  engine::Runtime& Runtime() { return _runtime; }
  engine::Engine& Engine() { return _runtime.GetEngine(); }

  // A fresh, not yet live scene; call Start() when its objects are in place.
  engine::Scene& NewScene(const std::string& name = "Test") {
    _building = std::make_unique<engine::Scene>(name, 0);
    return *_building;
  }
  // Builds a scene from scene-file text (the form of content/scenes/*.json); fails the test on error.
  engine::Scene& LoadText(const std::string& text, const std::string& name = "fixture.json") {
    std::string error;
    _building = engine::SceneLoader::LoadText(text, name, error);
    if (!_building) {
      ADD_FAILURE() << error;
      _building = std::make_unique<engine::Scene>("Broken", 0);
    }
    return *_building;
  }
  engine::Scene& Start() { return *Engine().SetScene(std::move(_building)); }
  engine::Scene& Active() { return *Engine().ActiveScene(); }

  void Step(int frames = 1, double dt = 1.0 / 60.0) {
    for (int i = 0; i < frames; ++i) Engine().Frame(dt);
  }
  // Steps until `seconds` of real time have passed.
  void RunFor(double seconds, double dt = 1.0 / 60.0) {
    const double end = engine::Time::RealtimeExact() + seconds - 1e-9;
    while (engine::Time::RealtimeExact() < end) Engine().Frame(dt);
  }

 private:
  engine::Runtime _runtime;
  std::unique_ptr<engine::Scene> _building;
};

}  // namespace testing_support
