// A scene: its objects in scene order, its templates, deferred destruction and the per-frame passes.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/core/hook_list.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace engine {

class Scene;

// Something Instantiate can build: a scene file's template, or a builder written in code.
class Template : public Object {
 public:
  explicit Template(std::string name) : _name(std::move(name)) {}
  const std::string& Name() const { return _name; }
  // Builds the object tree into the scene with hooks held back; returns the root or null on failure.
  virtual SceneObject* Build(Scene& scene) const = 0;

 private:
  std::string _name;
};

class Scene {
 public:
  Scene(std::string name, int index);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return _name; }
  int Index() const { return _index; }
  void Index(int index) { _index = index; }
  const std::string& File() const { return _file; }
  void File(std::string file) { _file = std::move(file); }

  // A new object at the end of scene order; on a live scene its components get hooks as they are added.
  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
  const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return _objects; }
  std::vector<SceneObject*> Roots() const;
  // "/Root/Child" (the leading slash is optional); inactive objects included.
  SceneObject* FindByPath(std::string_view path) const;
  // First object with this name, active ones only.
  SceneObject* FindActiveByName(std::string_view name) const;

  // First in scene order among components whose object is active in the scene, enabled or not.
  template <class T>
  T* FindObjectOfType() const {
    for (const auto& o : _objects) {
      if (!o->ActiveInHierarchy() || o->IsDestroyed()) continue;
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> out;
    for (const auto& o : _objects) {
      if (o->ActiveInHierarchy() && !o->IsDestroyed()) o->GetComponents(out);
    }
    return out;
  }

  void AddTemplate(std::unique_ptr<Template> t);
  Template* FindTemplate(std::string_view name) const;
  // Builds the template, places its root, then runs the creation hooks; OnStart comes before its first frame.
  SceneObject* Instantiate(const Template& t, const glm::vec3& position, const glm::quat& rotation);
  SceneObject* Instantiate(const Template& t);

  // Live: hooks run. A scene being built is not live until Awaken.
  bool Live() const { return _live && _holdHooks == 0; }
  void Awaken();
  // Disables and destroys every component with hooks; the scene is empty afterwards.
  void Unload();

  // Drops objects from scene-order position `first` on, without hooks (half-built templates).
  void DiscardFrom(std::size_t first);

  void QueueDestroy(SceneObject& object);
  void QueueDestroy(Component& component);
  void FlushDestroyed();

  // Frame passes, in the engine's frame order. Each walks a list kept as components become live or
  // stop being live (and, for the start pass, start): only those whose class defines the pass's hook.
  void StartPass();
  void PhysicsStepPass();
  void FramePass();
  void LateFramePass();
  // Components live in scene order; the buffer is reused so a running level does not allocate.
  void CollectLive(std::vector<Component*>& out) const;

  // Brings a component's place in the pass lists in line with its live, started and destroyed state.
  void SyncHookLists(Component& c);
  // Takes a component out of every pass list at once (it is being deleted).
  void ForgetHookLists(Component& c);

 private:
  friend class SceneObject;
  void DestroyNow(SceneObject& root);
  void AwakenSubtree(SceneObject& root);

  std::string _name;
  std::string _file;
  int _index;
  bool _live = false;
  int _holdHooks = 0;
  // Templates whose instances are being built and awakened: one asked for again from its own hooks
  // would recurse without end.
  std::vector<const Template*> _instantiating;
  struct InstantiatingScope {
    InstantiatingScope(std::vector<const Template*>& building, const Template& t) : stack(building) {
      stack.push_back(&t);
    }
    ~InstantiatingScope() { stack.pop_back(); }
    InstantiatingScope(const InstantiatingScope&) = delete;
    InstantiatingScope& operator=(const InstantiatingScope&) = delete;
    std::vector<const Template*>& stack;
  };
  bool BuildingAlready(const Template& t) const;
  std::vector<std::unique_ptr<SceneObject>> _objects;
  std::vector<std::unique_ptr<Template>> _templates;
  std::vector<ObjectHandle> _destroyQueue;
  // Storage handed back and forth by FlushDestroyed and DestroyNow, so destroying allocates nothing.
  std::vector<ObjectHandle> _destroyBatch;
  std::vector<SceneObject*> _doomed;
  std::uint64_t _objectsCreated = 0;  // scene order of the next object
  // One bit each in Component::_hookWanted / _hookPresent.
  HookList _startList{1};
  HookList _physicsStepList{2};
  HookList _frameList{4};
  HookList _lateFrameList{8};
};

}  // namespace engine
