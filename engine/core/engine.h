// The engine: owns the active scene, the schedulers and the systems, and runs one frame per call.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/frame_phase.h"
#include "engine/core/invoke_scheduler.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene_manager.h"

namespace engine {

class EngineSystem;
class Scene;

class Engine {
 public:
  // Nanoseconds spent in each phase of Frame, summed over the frames since the last reset.
  struct FramePhaseTimes {
    static constexpr int MAX_SYSTEMS = 16;
    std::uint64_t frames = 0;
    std::uint64_t physicsSteps = 0;
    std::uint64_t total = 0;
    std::array<std::uint64_t, FRAME_PHASE_COUNT> phases{};  // indexed by FramePhase
    // Input, Physics and Render hold the systems' calls alone (Physics also the OnPhysicsStep passes).
    std::uint64_t physicsHooks = 0;  // the OnPhysicsStep passes' part of Physics
    // Per system in the order they were added (as of the last frame): its three calls together.
    int systemCount = 0;
    std::array<const EngineSystem*, MAX_SYSTEMS> systems{};
    std::array<std::uint64_t, MAX_SYSTEMS> systemNs{};

    std::uint64_t& operator[](FramePhase phase) { return phases[static_cast<std::size_t>(phase)]; }
    std::uint64_t operator[](FramePhase phase) const { return phases[static_cast<std::size_t>(phase)]; }
  };

  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine gameplay code reaches through statics; the last one constructed.
  static Engine* Current();

  // One frame, its phases in FramePhase order; realDt is the real time since the previous frame.
  void Frame(double realDt);

  Scene* ActiveScene() const { return _scene.get(); }
  RoutineScheduler& Routines() { return _routines; }
  InvokeScheduler& Invokes() { return _invokes; }

  void AddSystem(EngineSystem* system);
  void RemoveSystem(EngineSystem* system);

  // Scene list: a JSON file {"scenes": [{"name": .., "file": ..}, ..]}, files relative to it.
  bool LoadSceneList(const std::string& path, std::string& error);
  void SetSceneList(std::vector<SceneEntry> entries);
  const std::vector<SceneEntry>& SceneList() const { return _sceneList; }
  int FindSceneIndex(std::string_view name) const;

  // Immediate loads (start-up, tests). On failure the current scene stays and error says why.
  bool LoadSceneNow(int index, std::string& error);
  bool LoadSceneFileNow(const std::string& file, std::string& error);
  // Takes over a scene built in code (tests); it is awakened at once.
  Scene* SetScene(std::unique_ptr<Scene> scene);

  // Deferred loads, done at the end of the frame; the last request of a frame wins.
  void RequestLoad(std::string_view name);
  void RequestLoad(int index);
  bool LoadPending() const { return !std::holds_alternative<std::monostate>(_pending); }

  // Told after every scene load with the new scene (the trace records it).
  int AddSceneLoadedListener(std::function<void(Scene&)> listener);
  void RemoveSceneLoadedListener(int id);

  // Opt-in timing of the frame's phases for benchmarks; off by default, and then it costs one branch
  // per phase. Turning it on clears the sums.
  void PhaseTiming(bool on);
  bool PhaseTiming() const { return _timing; }
  const FramePhaseTimes& PhaseTimes() const { return _phaseTimes; }
  void ResetPhaseTimes();

 private:
  bool LoadEntry(const SceneEntry& entry, int index, std::string& error);
  void Install(std::unique_ptr<Scene> scene);
  void UnloadActive();
  void ProcessPendingLoad();
  template <typename Call>
  void EachSystem(std::uint64_t& phase, std::uint64_t& mark, Call call);

  std::unique_ptr<Scene> _scene;
  RoutineScheduler _routines;
  InvokeScheduler _invokes;
  std::vector<EngineSystem*> _systems;
  std::vector<SceneEntry> _sceneList;
  SceneEntry _looseEntry;  // a scene loaded from a file outside the list, for reloads by name
  std::variant<std::monostate, std::string, int> _pending;
  std::vector<std::pair<int, std::function<void(Scene&)>>> _sceneListeners;
  int _nextListenerId = 1;
  double _physicsAccumulator = 0.0;
  Engine* _previous = nullptr;
  bool _timing = false;
  FramePhaseTimes _phaseTimes;
};

}  // namespace engine
