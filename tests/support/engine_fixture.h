// Test fixture: an engine with a scene built in code, stepped with a fixed clock.
#pragma once

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace testing_support {

class EngineFixture {
 public:
  EngineFixture() { engine::Log::EchoToStderr(false); }
  ~EngineFixture() { engine::Log::EchoToStderr(true); }

  engine::Engine& Engine() { return _engine; }
  // A fresh, not yet live scene; call Start() when its objects are in place.
  engine::Scene& NewScene(const std::string& name = "Test") {
    _building = std::make_unique<engine::Scene>(name, 0);
    return *_building;
  }
  engine::Scene& Start() { return *_engine.SetScene(std::move(_building)); }
  engine::Scene& Active() { return *_engine.ActiveScene(); }

  void Step(int frames = 1, double dt = 1.0 / 60.0) {
    for (int i = 0; i < frames; ++i) _engine.Frame(dt);
  }
  // Steps until `seconds` of real time have passed.
  void RunFor(double seconds, double dt = 1.0 / 60.0) {
    const double end = engine::Time::RealtimeExact() + seconds - 1e-9;
    while (engine::Time::RealtimeExact() < end) _engine.Frame(dt);
  }

 private:
  engine::Engine _engine;
  std::unique_ptr<engine::Scene> _building;
};

}  // namespace testing_support
