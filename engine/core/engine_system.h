// A service the frame loop drives in its phases (FramePhase::Input, Physics, Render); all hooks optional.
#pragma once

namespace engine {

class Scene;

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void ApplyInput() {}               // FramePhase::Input
  virtual void StepPhysics(float /*dt*/) {}  // FramePhase::Physics: one world step and its contact events
  virtual void Render(Scene& /*scene*/) {}   // FramePhase::Render
  virtual void SceneLoaded(Scene& /*scene*/) {}
  virtual void SceneUnloading(Scene& /*scene*/) {}
};

}  // namespace engine
