// A scene object: name, tag, layer, own active flag, a transform and the components it owns.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class Component;
class Scene;

class SceneObject final : public Object {
 public:
  SceneObject(std::string name, Scene* scene);
  ~SceneObject() override;

  const std::string& Name() const { return _name; }
  void Name(std::string name) { _name = std::move(name); }
  const std::string& Tag() const { return _tag; }
  void Tag(std::string tag) { _tag = std::move(tag); }
  // Whole string, case-sensitive.
  bool CompareTag(std::string_view tag) const { return _tag == tag; }
  int Layer() const { return _layer; }
  void Layer(int layer) {
    const int clamped = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
    if (clamped != _layer) ++s_layerRevision;
    _layer = clamped;
  }
  // Counts every change of any object's layer: a reader that keeps what lies on which layer (physics)
  // compares it instead of asking every object.
  static std::uint64_t LayerRevision() { return s_layerRevision; }

  bool ActiveSelf() const { return _activeSelf; }
  // Active in the scene: it and all its parents are active.
  bool ActiveInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);

  Transform& GetTransform() { return _transform; }
  const Transform& GetTransform() const { return _transform; }
  Scene* GetScene() const { return _scene; }
  SceneObject* Parent() const;
  // "/Root/Child" from the scene root.
  std::string Path() const;

  // A component added to a live object gets its creation and enable hooks at once.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
  }
  Component* AddComponent(std::unique_ptr<Component> component);

  const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : _components) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !t->IsDestroyed()) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : _components) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !t->IsDestroyed()) out.push_back(t);
    }
  }
  // This object first, then its parents.
  template <class T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->Parent()) {
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  // This object and its descendants, depth first; inactive ones only when asked.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }

  // An active object in the active scene by name, or by a path of names ("Canvas/Hud/Fuel").
  static SceneObject* Find(std::string_view nameOrPath);

 private:
  friend class Transform;
  friend class Scene;
  friend class Lifecycle;

  void Attach(std::unique_ptr<Component> component);
  void OnParentChanged();
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return;
    GetComponents(out);
    for (Transform* child : _transform.Children()) child->Owner().CollectInChildren(out, includeInactive);
  }

  std::string _name;
  std::string _tag = "Untagged";
  int _layer = 0;
  static inline std::uint64_t s_layerRevision = 0;
  bool _activeSelf = true;
  bool _activeInHierarchy = true;
  bool _destroyQueued = false;
  std::uint64_t _sceneOrder = 0;       // set by the scene that creates the object
  std::uint32_t _componentsAdded = 0;  // orders this object's components
  Scene* _scene;
  Transform _transform;
  std::vector<std::unique_ptr<Component>> _components;
};

// Deferred to the end of the frame: disable hooks, then destroy hooks, children first.
void Destroy(SceneObject* object);
void Destroy(Component* component);

}  // namespace engine
