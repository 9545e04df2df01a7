// A service the frame loop drives at its fixed points (input, physics, render); all hooks optional.
#pragma once

namespace engine {

class Scene;

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void ApplyInput() {}               // frame step 2
  virtual void StepPhysics(float /*dt*/) {}  // step 4: one world step and its contact events
  virtual void Render(Scene& /*scene*/) {}   // step 8
  virtual void SceneLoaded(Scene& /*scene*/) {}
  virtual void SceneUnloading(Scene& /*scene*/) {}
};

}  // namespace engine
