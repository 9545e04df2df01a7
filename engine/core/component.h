// Base of every behaviour on a scene object: lifecycle hooks, routines and delayed calls by name.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

template <class T>
class TypeBuilder;
class SceneObject;
class Transform;
class Collider;
struct Collision;
class RenderTexture;
class HookList;

// The per-frame hooks a component class defines itself; a frame pass visits only the components whose
// class defines its hook.
enum FrameHook : std::uint8_t {
  FRAME_HOOK_PHYSICS_STEP = 1,
  FRAME_HOOK_FRAME = 2,
  FRAME_HOOK_LATE_FRAME = 4,
  FRAME_HOOK_ALL = 7,
};

class Component : public Object {
 public:
  Component();
  ~Component() override;

  SceneObject& Owner() const { return *_owner; }
  Transform& GetTransform() const;

  bool Enabled() const { return _enabled; }
  void Enabled(bool enabled);
  bool IsActiveAndEnabled() const;

  // The registered type name (scene files, the trace); "Component" when unregistered.
  virtual const char* TypeName() const { return "Component"; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInParent() const;

  // Runs the routine's first step inside this call; later steps run at the frame's routine points.
  // On a host that is not active in the scene nothing runs and a warning is logged.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  // Delayed calls by name, in scaled time; cancelled when this component is destroyed.
  void Invoke(std::string_view name, float delaySeconds);
  void CancelInvoke();
  void CancelInvoke(std::string_view name);
  bool IsInvoking(std::string_view name) const;
  void CallInvokable(std::string_view name);  // runs a registered invokable now; false names log an error

  bool Created() const { return _created; }
  bool Started() const { return _started; }
  bool Live() const { return _live; }

  // Place in scene order: by object creation, then by the order components were added to the object.
  std::uint64_t SceneOrder() const { return _sceneOrder; }

  // A bit for a hook that Derived does not define: its member pointer still names Component's own.
  template <class Pointer>
  static constexpr unsigned HookBitIfDefined(unsigned bit) {
    return std::is_same_v<Pointer, void (Component::*)()> ? 0u : bit;
  }

 protected:
  template <class T>
  void Invokable(std::string name, void (T::*method)());

  // Hooks, called by the engine only. All empty by default.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnFrame() {}
  virtual void OnPhysicsStep() {}
  virtual void OnLateFrame() {}
  virtual void OnCollisionBegin(const Collision& /*collision*/) {}
  virtual void OnCollisionEnd(const Collision& /*collision*/) {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnRenderImage(RenderTexture& /*source*/, RenderTexture& /*destination*/) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class SceneObject;
  friend class Scene;
  friend class Lifecycle;
  friend class InvokeScheduler;
  friend class HookList;

  void RunInvokable(std::size_t index);
  // Which of OnPhysicsStep, OnFrame and OnLateFrame the class defines; ENGINE_COMPONENT works it out,
  // any other class is visited by every pass.
  virtual unsigned DefinedHooks() const { return FRAME_HOOK_ALL; }

  struct InvokableEntry {
    std::string name;
    std::function<void(Component&)> call;
  };

  SceneObject* _owner = nullptr;
  std::vector<InvokableEntry> _invokables;
  bool _enabled = true;
  bool _created = false;
  bool _started = false;
  bool _live = false;  // between OnEnable and OnDisable
  bool _destroyQueued = false;
  bool _destroyHooksRun = false;  // RunDestroy began: no hook runs again (Object::IsDestroyed is the refs)
  bool _hooksKnown = false;
  std::uint8_t _hooks = 0;        // DefinedHooks(), asked once
  std::uint8_t _hookWanted = 0;   // the scene's hook lists this component belongs in
  std::uint8_t _hookPresent = 0;  // the lists that hold a slot for it (a pass may defer leaving)
  std::uint64_t _sceneOrder = 0;
};

template <class T>
void Component::Invokable(std::string name, void (T::*method)()) {
  _invokables.push_back({std::move(name), [method](Component& c) { (static_cast<T&>(c).*method)(); }});
}

}  // namespace engine

// Declares the registry hooks inside a component class: its type name and its Describe (defined in
// the class's source with the fields, readable properties and operations in declaration order).
#define ENGINE_COMPONENT(ClassName)                                                                   \
 public:                                                                                              \
  static constexpr const char* TYPE_NAME = #ClassName;                                                \
  const char* TypeName() const override { return TYPE_NAME; }                                         \
  static void Describe(::engine::TypeBuilder<ClassName>& type);                                       \
                                                                                                      \
 private:                                                                                             \
  unsigned DefinedHooks() const override {                                                            \
    /* a subclass without the macro may define more */                                                \
    if (typeid(*this) != typeid(ClassName)) return ::engine::FRAME_HOOK_ALL;                          \
    return HookBitIfDefined<decltype(&ClassName::OnPhysicsStep)>(::engine::FRAME_HOOK_PHYSICS_STEP) | \
           HookBitIfDefined<decltype(&ClassName::OnFrame)>(::engine::FRAME_HOOK_FRAME) |              \
           HookBitIfDefined<decltype(&ClassName::OnLateFrame)>(::engine::FRAME_HOOK_LATE_FRAME);      \
  }                                                                                                   \
                                                                                                      \
 private:

#include "engine/core/scene_object.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
  return _owner->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent() const {
  return _owner->GetComponentInParent<T>();
}
}  // namespace engine
