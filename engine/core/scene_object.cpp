// Scene objects: activation, components and lookups.
#include "engine/core/scene_object.h"

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/lifecycle.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {

SceneObject::SceneObject(std::string name, Scene* scene)
    : _name(std::move(name)), _scene(scene), _transform(*this) {}

SceneObject::~SceneObject() {
  // Children hold a raw pointer to this transform, so it is cleared before the transform goes
  // away; they are left as roots.
  for (Transform* child : _transform._children) child->_parent = nullptr;
  // Takes this transform out of the parent's child list, which would otherwise keep a dangling
  // pointer.
  _transform.DetachFromParent();
}

void SceneObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  Lifecycle::RefreshHierarchy(*this);
}

SceneObject* SceneObject::Parent() const {
  Transform* p = _transform.Parent();
  return p ? &p->Owner() : nullptr;
}

std::string SceneObject::Path() const {
  std::string path;
  // Walks from the object up to its root, putting each name in front: "/Fuel", then "/Hud/Fuel",
  // then "/Canvas/Hud/Fuel".
  for (const SceneObject* o = this; o; o = o->Parent()) path.insert(0, "/" + o->_name);
  return path;
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
  // Taken before the move empties the pointer; a null component attaches nothing and returns null.
  Component* raw = component.get();
  if (raw) Attach(std::move(component));
  return raw;
}

// With _sceneOrder 3, the first component gets (3 << 24) | 1 = 50331649 and the second 50331650.
void SceneObject::Attach(std::unique_ptr<Component> component) {
  component->_owner = this;
  // Scene order as a walk over objects and then their components meets it.
  component->_sceneOrder = (_sceneOrder << 24) | (++_componentsAdded & 0xFFFFFFu);
  _components.push_back(std::move(component));
  // Runs last, once owner, order and list entry are set; the parameter is already moved from,
  // hence back().
  Lifecycle::Refresh(*_components.back());
}

void SceneObject::OnParentChanged() { Lifecycle::RefreshHierarchy(*this); }

SceneObject* SceneObject::Find(std::string_view nameOrPath) {
  Engine* engine = Engine::Current();
  Scene* scene = engine ? engine->ActiveScene() : nullptr;
  if (!scene) return nullptr;
  if (nameOrPath.find('/') == std::string_view::npos) return scene->FindActiveByName(nameOrPath);
  SceneObject* o = scene->FindByPath(nameOrPath);
  // The path lookup's result is filtered here, so an inactive match gives null.
  return o && o->ActiveInHierarchy() ? o : nullptr;
}

void Destroy(SceneObject* object) {
  if (!object || object->IsDestroyed()) return;
  if (Scene* scene = object->GetScene()) scene->QueueDestroy(*object);
}

void Destroy(Component* component) {
  if (!component || component->IsDestroyed()) return;
  if (Scene* scene = component->Owner().GetScene()) scene->QueueDestroy(*component);
}

}  // namespace engine
