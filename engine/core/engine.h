// The engine: owns the active scene, the schedulers and the systems, and runs one frame per call.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/invoke_scheduler.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene_manager.h"

namespace engine {

class EngineSystem;
class Scene;

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine gameplay code reaches through statics; the last one constructed.
  static Engine* Current();

  // One frame in the design's fixed order; realDt is the real time since the previous frame.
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

 private:
  bool LoadEntry(const SceneEntry& entry, int index, std::string& error);
  void Install(std::unique_ptr<Scene> scene);
  void UnloadActive();
  void ProcessPendingLoad();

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
};

}  // namespace engine
