// The frame loop and scene switching.
#include "engine/core/engine.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/engine_system.h"
#include "engine/core/json_reader.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/core/time.h"

namespace engine {
namespace {
// Drives the one scene an engine owns, and the systems registered with it, through a fixed order
// of phases per frame. Load requests made during a frame are just stored in _pending;
// ProcessPendingLoad acts on them after the last pass. Deferred and immediate loads both go
// through LoadEntry, which builds the scene, and Install, which swaps it in. SceneManager's static
// functions reach the engine through g_current, which the constructor sets and the destructor puts
// back.
Engine* g_current = nullptr;
}

// Engines nest: if B is built while A is current, B takes over and its destructor makes A current
// again. They must therefore be destroyed in reverse order of construction, or _previous would
// name a dead engine.
Engine::Engine() : _previous(g_current) {
  g_current = this;
  Time::Reset();
  Application::ResetQuit();
}

Engine::~Engine() {
  // The scene goes first, while g_current and both schedulers still work, because component code
  // run by the unload may call StopRoutine or CancelInvoke.
  UnloadActive();
  _routines.StopEverything();
  _invokes.Clear();
  g_current = _previous;
}

Engine* Engine::Current() { return g_current; }

// Null and repeated pointers are ignored. The engine does not own systems, so one must be removed
// before it is deleted; the order of adding is the order of calls.
void Engine::AddSystem(EngineSystem* system) {
  if (system && std::find(_systems.begin(), _systems.end(), system) == _systems.end())
    _systems.push_back(system);
}

void Engine::RemoveSystem(EngineSystem* system) { std::erase(_systems, system); }

namespace {
std::uint64_t NowNs() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}
}  // namespace

// Calls every system; with timing on, adds each call's time to the phase and to the system's own sum. The
// laps run on from `mark`, the time the last one ended (one clock read per call: a read costs as much as a
// small system's whole call).
template <typename Call>
void Engine::EachSystem(std::uint64_t& phase, std::uint64_t& mark, Call call) {
  if (!_timing) {
    for (EngineSystem* s : _systems) call(*s);
    return;
  }
  const std::size_t count = _systems.size();
  _phaseTimes.systemCount = static_cast<int>(std::min<std::size_t>(count, FramePhaseTimes::MAX_SYSTEMS));
  for (std::size_t i = 0; i < count; ++i) {
    EngineSystem* s = _systems[i];
    call(*s);
    const std::uint64_t now = NowNs();
    const std::uint64_t spent = now - mark;
    mark = now;
    phase += spent;
    // Systems past the table still count towards the phase. With 18 systems, the last two have no
    // sum of their own and systemCount stays 16.
    if (i < FramePhaseTimes::MAX_SYSTEMS) {
      _phaseTimes.systems[i] = s;
      _phaseTimes.systemNs[i] += spent;
    }
  }
}

void Engine::PhaseTiming(bool on) {
  if (on && !_timing) ResetPhaseTimes();
  _timing = on;
}

void Engine::ResetPhaseTimes() { _phaseTimes = FramePhaseTimes{}; }

void Engine::Frame(double realDt) {
  FramePhaseTimes& pt = _phaseTimes;
  const bool timing = _timing;
  const std::uint64_t frameStart = timing ? NowNs() : 0;
  std::uint64_t mark = frameStart;  // where the running lap began
  // Adds the time since the mark to a phase and returns it; does nothing while timing is off.
  const auto lap = [timing, &mark](std::uint64_t& phase) -> std::uint64_t {
    if (!timing) return 0;
    const std::uint64_t now = NowNs();
    const std::uint64_t spent = now - mark;
    phase += spent;
    mark = now;
    return spent;
  };

  Time::BeginFrame(realDt);
  lap(pt[FramePhase::Time]);

  EachSystem(pt[FramePhase::Input], mark, [](EngineSystem& s) { s.ApplyInput(); });

  if (_scene) _scene->StartPass();
  lap(pt[FramePhase::Start]);

  // Frame time is saved up and spent in whole fixed steps; the rest waits for the next frame. With
  // a step of 0.02, a frame of 0.05 runs two steps and leaves about 0.01, while a frame of 0.01
  // may run none. The step must be above zero, or the loop would never end.
  _physicsAccumulator += Time::DeltaTime();
  const double fixedDt = Time::FixedDeltaTime();
  while (_physicsAccumulator >= fixedDt) {
    _physicsAccumulator -= fixedDt;
    Time::EnterPhysicsStep(true);
    if (_scene) _scene->PhysicsStepPass();
    pt.physicsHooks += lap(pt[FramePhase::Physics]);
    EachSystem(pt[FramePhase::Physics], mark,
               [fixedDt](EngineSystem& s) { s.StepPhysics(static_cast<float>(fixedDt)); });
    Time::EnterPhysicsStep(false);
    if (timing) ++pt.physicsSteps;
  }

  if (_scene) {
    _scene->StartPass();  // components enabled during physics start before their first frame
    _scene->FramePass();
  }
  lap(pt[FramePhase::Frame]);

  // Placed between the frame and late-frame passes, so OnLateFrame sees what routines and delayed
  // calls changed in this frame.
  _routines.ResumeFrameWaits();
  _invokes.RunDue();
  lap(pt[FramePhase::Routines]);

  if (_scene) _scene->LateFramePass();
  lap(pt[FramePhase::LateFrame]);

  if (_scene) EachSystem(pt[FramePhase::Render], mark, [this](EngineSystem& s) { s.Render(*_scene); });

  _routines.ResumeEndOfFrame();
  lap(pt[FramePhase::EndOfFrame]);

  // Queued destructions are flushed while their scene is still active. The deferred switch comes
  // last, so it cannot replace a scene that a pass is still walking.
  if (_scene) _scene->FlushDestroyed();
  ProcessPendingLoad();
  lap(pt[FramePhase::Cleanup]);
  if (timing) {
    // Each move of mark adds the same span to a phase, so total equals the sum of the phases.
    pt.total += mark - frameStart;
    ++pt.frames;
  }
}

bool Engine::LoadSceneList(const std::string& path, std::string& error) {
  // A list of a few dozen names; anything near the cap is not one.
  JsonLimits limits;
  limits.maxBytes = std::size_t{1} << 20;
  limits.comments = true;
  limits.noun = "a scene list";
  nlohmann::json j;
  if (!JsonReader::Load(path, limits, j, error)) return false;
  auto scenes = j.find("scenes");
  // find gives end() on JSON that is not an object, so it may run before this type test.
  if (!j.is_object() || scenes == j.end() || !scenes->is_array()) {
    error = path + ": /scenes: expected an array of {\"name\", \"file\"}";
    return false;
  }
  // Collected locally and stored at the end, so a failure leaves the former scene list in place.
  std::vector<SceneEntry> entries;
  const std::filesystem::path dir = std::filesystem::path(path).parent_path();
  for (std::size_t i = 0; i < scenes->size(); ++i) {
    const auto& e = (*scenes)[i];
    if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("file") ||
        !e["file"].is_string()) {
      error = path + ": /scenes/" + std::to_string(i) + ": expected {\"name\": .., \"file\": ..}";
      return false;
    }
    // A list at "data/list.json" naming "a.json" gives "data/a.json"; an absolute file path
    // replaces dir altogether.
    entries.push_back({e["name"].get<std::string>(), (dir / e["file"].get<std::string>()).string()});
  }
  if (auto layers = j.find("layers"); layers != j.end()) {
    if (!layers->is_object()) {
      error = path + ": /layers: expected an object {\"8\": \"Name\", ..}";
      return false;
    }
    for (const auto& [key, value] : layers->items()) {
      int layer = -1;
      try {
        layer = std::stoi(key);
      } catch (...) {
        layer = -1;
      }
      // A key such as "abc" makes stoi throw and arrives as -1, while "40" parses but is out of
      // range; both are refused here.
      if (layer < 0 || layer > 31 || !value.is_string()) {
        error = path + ": /layers/" + key + ": expected a layer number 0..31 with a name";
        return false;
      }
      Layers::SetName(layer, value.get<std::string>());
    }
  }
  _sceneList = std::move(entries);
  return true;
}

void Engine::SetSceneList(std::vector<SceneEntry> entries) { _sceneList = std::move(entries); }

int Engine::FindSceneIndex(std::string_view name) const {
  for (std::size_t i = 0; i < _sceneList.size(); ++i) {
    if (_sceneList[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

bool Engine::LoadEntry(const SceneEntry& entry, int index, std::string& error) {
  // Build the new scene before touching the old one, so a bad file leaves the current scene running.
  std::unique_ptr<Scene> scene = SceneLoader::LoadFile(entry.file, error);
  if (!scene) return false;
  scene->Index(index);
  // Must precede Install, which takes the scene and leaves the pointer null. On a reload, entry is
  // _looseEntry itself; the right-hand side is built in full before the assignment, so the file
  // name survives.
  if (index < 0) _looseEntry = {scene->Name(), entry.file};
  Install(std::move(scene));
  return true;
}

bool Engine::LoadSceneNow(int index, std::string& error) {
  if (index < 0 || index >= static_cast<int>(_sceneList.size())) {
    error = "scene index " + std::to_string(index) + " is not in the scene list (" +
            std::to_string(_sceneList.size()) + " scenes)";
    return false;
  }
  return LoadEntry(_sceneList[static_cast<std::size_t>(index)], index, error);
}

bool Engine::LoadSceneFileNow(const std::string& file, std::string& error) {
  std::error_code ec;
  for (std::size_t i = 0; i < _sceneList.size(); ++i) {
    // Compares the files themselves, so another spelling of a listed path still gets its list
    // index. With ec passed, a missing file counts as no match instead of throwing.
    if (std::filesystem::equivalent(_sceneList[i].file, file, ec)) {
      return LoadEntry(_sceneList[i], static_cast<int>(i), error);
    }
  }
  return LoadEntry({"", file}, -1, error);
}

Scene* Engine::SetScene(std::unique_ptr<Scene> scene) {
  Install(std::move(scene));
  return _scene.get();
}

void Engine::UnloadActive() {
  if (!_scene) return;
  // Systems are told while the scene is still whole, so they can let go of its objects before
  // Unload.
  for (EngineSystem* s : _systems) s->SceneUnloading(*_scene);
  _scene->Unload();
  _scene.reset();
}

void Engine::Install(std::unique_ptr<Scene> scene) {
  UnloadActive();
  // Time left over from the old scene must not cause physics steps in the new one.
  _physicsAccumulator = 0.0;
  _scene = std::move(scene);
  if (!_scene) return;
  // Systems learn of the scene before Awaken, and listeners after it.
  for (EngineSystem* s : _systems) s->SceneLoaded(*_scene);
  _scene->Awaken();
  // A copy, since a listener may add or remove listeners while the loop runs; one removed
  // meanwhile is still called this time.
  auto listeners = _sceneListeners;
  for (auto& [id, listener] : listeners) listener(*_scene);
}

void Engine::RequestLoad(std::string_view name) { _pending = std::string(name); }
void Engine::RequestLoad(int index) { _pending = index; }

void Engine::ProcessPendingLoad() {
  if (!LoadPending()) return;
  auto request = std::move(_pending);
  // Cleared before loading, so a request made by the new scene's own code during the load is kept
  // for the next frame. The move alone would not do: a moved-from variant keeps its alternative,
  // and LoadPending would stay true.
  _pending = std::monostate{};
  std::string error;
  bool ok = false;
  if (const int* index = std::get_if<int>(&request)) {
    ok = LoadSceneNow(*index, error);
  } else {
    const std::string& name = std::get<std::string>(request);
    int found = FindSceneIndex(name);
    if (found >= 0) {
      ok = LoadSceneNow(found, error);
    } else if (!_looseEntry.file.empty() && _looseEntry.name == name) {
      ok = LoadEntry(_looseEntry, -1, error);
    } else {
      error = "scene \"" + name + "\" is not in the scene list";
    }
  }
  if (!ok) Log::Error("Scene load failed, the current scene goes on: " + error);
}

int Engine::AddSceneLoadedListener(std::function<void(Scene&)> listener) {
  int id = _nextListenerId++;
  _sceneListeners.emplace_back(id, std::move(listener));
  return id;
}

void Engine::RemoveSceneLoadedListener(int id) {
  std::erase_if(_sceneListeners, [id](const auto& l) { return l.first == id; });
}

// Static facade.
void SceneManager::LoadScene(std::string_view name) {
  // With no current engine the request is dropped silently.
  if (Engine* e = Engine::Current()) e->RequestLoad(name);
}
void SceneManager::LoadScene(int index) {
  if (Engine* e = Engine::Current()) e->RequestLoad(index);
}
Scene* SceneManager::ActiveScene() {
  Engine* e = Engine::Current();
  return e ? e->ActiveScene() : nullptr;
}
std::string SceneManager::ActiveSceneName() {
  Scene* s = ActiveScene();
  return s ? s->Name() : std::string();
}
int SceneManager::ActiveSceneIndex() {
  Scene* s = ActiveScene();
  // -1 also stands for a scene loaded from a file outside the list.
  return s ? s->Index() : -1;
}
bool SceneManager::LoadPending() {
  Engine* e = Engine::Current();
  return e && e->LoadPending();
}
int SceneManager::SceneCount() {
  Engine* e = Engine::Current();
  return e ? static_cast<int>(e->SceneList().size()) : 0;
}

}  // namespace engine
