// FramePhase: the phases of one Engine::Frame, in the order they run; the frame loop, its phase timer,
// the systems' hooks and docs/architecture.md name them alike.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

enum class FramePhase : std::uint8_t {
  Time,      // the clock advances by the frame's real time (capped), scaled by the time scale
  Input,     // platform events become raw input; the virtual input manager updates (EngineSystem::ApplyInput)
  Start,     // OnStart for every live component that has not started
  Physics,   // each fixed step: OnPhysicsStep, one world step and its contact events
             // (EngineSystem::StepPhysics)
  Frame,     // the start pass again for components enabled during physics, then OnFrame
  Routines,  // routines waiting for the next frame or for scaled seconds resume; due delayed calls run
  LateFrame,   // OnLateFrame
  Render,      // the scene, each camera's image effects, then the UI (EngineSystem::Render)
  EndOfFrame,  // routines waiting for the end of the frame resume
  Cleanup,     // deferred destruction, then a requested scene load
};

inline constexpr std::size_t FRAME_PHASE_COUNT = static_cast<std::size_t>(FramePhase::Cleanup) + 1;

// The phase's name as the performance overlay and benchmarks print it ("late frame").
const char* FramePhaseName(FramePhase phase);

}  // namespace engine
