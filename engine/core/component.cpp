// Component: enabling, routines and delayed calls delegate to the lifecycle and the engine's schedulers.
#include "engine/core/component.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/lifecycle.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace engine {

// Turns calls on a component into requests to the current engine, keyed by the component's pointer
// and, for delayed calls, by an entry's index in _invokables. Invoke hands that index to the
// scheduler, and RunInvokable turns an index back into a call. Once _destroyHooksRun is set,
// StartRoutine refuses, Invoke schedules nothing and RunInvokable does nothing. Without a current
// engine, stops and cancels have no effect.
Component::Component() = default;
Component::~Component() {
  // Only a scene torn down without hooks (or a half-built object) deletes a component still listed.
  if (_hookPresent != 0 && _owner && _owner->GetScene()) _owner->GetScene()->ForgetHookLists(*this);
}

Transform& Component::GetTransform() const { return _owner->GetTransform(); }

void Component::Enabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  // _enabled already holds the new value here, so Lifecycle finds the current state. Without an
  // owner just the flag changes.
  if (_owner) Lifecycle::Refresh(*this);
}

bool Component::IsActiveAndEnabled() const { return _live; }

RoutineId Component::StartRoutine(Routine routine) {
  Engine* engine = Engine::Current();
  if (!engine) {
    Log::Error(std::string("StartRoutine: no engine is running for ") + TypeName());
    return 0;
  }
  if (_destroyHooksRun || !_owner || !_owner->ActiveInHierarchy()) {
    Log::Warning(std::string("Routine not started: ") + TypeName() + " on '" +
                 (_owner ? _owner->Name() : "") + "' is not active in the scene");
    return 0;
  }
  return engine->Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
  if (Engine* engine = Engine::Current()) engine->Routines().Stop(id);
}

void Component::StopAllRoutines() {
  if (Engine* engine = Engine::Current()) engine->Routines().StopAll(this);
}

// The first entry with the name wins, and its position is what gets scheduled, so entries must not
// be removed or reordered while a call is pending. An unknown name is logged even when no engine
// is current.
void Component::Invoke(std::string_view name, float delaySeconds) {
  for (std::size_t i = 0; i < _invokables.size(); ++i) {
    if (_invokables[i].name != name) continue;
    if (_destroyHooksRun) return;
    if (Engine* engine = Engine::Current()) engine->Invokes().Schedule(this, i, delaySeconds);
    return;
  }
  Log::Error(std::string("Invoke: ") + TypeName() + " has no operation named \"" + std::string(name) + "\"");
}

void Component::CancelInvoke() {
  if (Engine* engine = Engine::Current()) engine->Invokes().CancelAll(this);
}

void Component::CancelInvoke(std::string_view name) {
  Engine* engine = Engine::Current();
  if (!engine) return;
  for (std::size_t i = 0; i < _invokables.size(); ++i) {
    // The loop goes on after a match, so entries that share a name are all cancelled.
    if (_invokables[i].name == name) engine->Invokes().Cancel(this, i);
  }
}

bool Component::IsInvoking(std::string_view name) const {
  Engine* engine = Engine::Current();
  if (!engine) return false;
  for (std::size_t i = 0; i < _invokables.size(); ++i) {
    if (_invokables[i].name == name && engine->Invokes().IsPending(this, i)) return true;
  }
  return false;
}

void Component::CallInvokable(std::string_view name) {
  for (auto& entry : _invokables) {
    if (entry.name == name) {
      entry.call(*this);
      return;
    }
  }
  Log::Error(std::string("Invoke: ") + TypeName() + " has no operation named \"" + std::string(name) + "\"");
}

void Component::RunInvokable(std::size_t index) {
  // Tested again here because destruction may have begun between Invoke and the end of the delay.
  if (index < _invokables.size() && !_destroyHooksRun) _invokables[index].call(*this);
}

}  // namespace engine
