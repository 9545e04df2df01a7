// Scene: object list in scene order, deferred destruction, frame passes.
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/lifecycle.h"
#include "engine/core/log.h"

namespace engine {

Scene::Scene(std::string name, int index) : _name(std::move(name)), _index(index) {
  // The first 32 entries of each buffer fit without an allocation; past that they grow like any
  // vector.
  _destroyQueue.reserve(32);
  _destroyBatch.reserve(32);
  _doomed.reserve(32);
}

Scene::~Scene() {
  // Without hooks: a live scene is unloaded by the engine first.
  _live = false;
  // Emptied before the objects are deleted, so no pass list is left naming a component that is
  // gone.
  for (HookList* list : {&_startList, &_physicsStepList, &_frameList, &_lateFrameList}) list->Clear();
  _objects.clear();
}

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) {
  auto owned = std::make_unique<SceneObject>(std::move(name), this);
  SceneObject* o = owned.get();
  // Numbers start at 1 and are not reused after a destruction, and objects are appended at the
  // end, so _objects stays in ascending order.
  o->_sceneOrder = ++_objectsCreated;
  _objects.push_back(std::move(owned));
  if (parent) {
    o->_transform._parent = &parent->_transform;
    parent->_transform._children.push_back(&o->_transform);
    // A child made under an inactive parent starts out inactive in the hierarchy.
    o->_activeInHierarchy = parent->ActiveInHierarchy();
  }
  return o;
}

std::vector<SceneObject*> Scene::Roots() const {
  std::vector<SceneObject*> roots;
  for (const auto& o : _objects) {
    if (!o->Parent() && !o->IsDestroyed()) roots.push_back(o.get());
  }
  return roots;
}

SceneObject* Scene::FindByPath(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  std::size_t slash = path.find('/');
  // Without a slash the length is npos, so the whole path is the root's name. "/Root/A/B" gives
  // "Root" here and "A/B" for Find below.
  std::string_view rootName = path.substr(0, slash);
  for (const auto& o : _objects) {
    if (o->Parent() || o->IsDestroyed() || o->Name() != rootName) continue;
    if (slash == std::string_view::npos) return o.get();
    // A miss under this root does not end the search: with two roots named "Root", "Root/A" is
    // found under the second when the first has no "A".
    if (Transform* t = o->GetTransform().Find(path.substr(slash + 1))) return &t->Owner();
  }
  return nullptr;
}

SceneObject* Scene::FindActiveByName(std::string_view name) const {
  for (const auto& o : _objects) {
    if (o->ActiveInHierarchy() && !o->IsDestroyed() && o->Name() == name) return o.get();
  }
  return nullptr;
}

void Scene::AddTemplate(std::unique_ptr<Template> t) { _templates.push_back(std::move(t)); }

Template* Scene::FindTemplate(std::string_view name) const {
  for (const auto& t : _templates) {
    if (t->Name() == name) return t.get();
  }
  return nullptr;
}

bool Scene::BuildingAlready(const Template& t) const {
  if (std::find(_instantiating.begin(), _instantiating.end(), &t) == _instantiating.end()) return false;
  Log::Error("Instantiate: template '" + t.Name() +
             "' contains itself (its instance asked for another while it was being set up); not built");
  return true;
}

SceneObject* Scene::Instantiate(const Template& t) {
  if (BuildingAlready(t)) return nullptr;
  // Covers the awakening below as well as the build, so a creation hook asking for the same
  // template gets null from BuildingAlready.
  InstantiatingScope scope(_instantiating, t);
  // A count and not a flag, because builds can nest: Live() stays false until the outermost build
  // has brought it back to 0.
  ++_holdHooks;
  SceneObject* root = t.Build(*this);
  --_holdHooks;
  if (!root) {
    Log::Error("Instantiate: template '" + t.Name() + "' could not be built");
    return nullptr;
  }
  // Not live means either that Awaken has yet to run and will reach these objects itself, or that
  // an enclosing build still holds hooks back.
  if (Live()) AwakenSubtree(*root);
  return root;
}

SceneObject* Scene::Instantiate(const Template& t, const glm::vec3& position, const glm::quat& rotation) {
  if (BuildingAlready(t)) return nullptr;
  InstantiatingScope scope(_instantiating, t);
  ++_holdHooks;
  SceneObject* root = t.Build(*this);
  // Placed while hooks are still held back, so the creation hooks already see the final position
  // and rotation.
  if (root) root->GetTransform().SetPositionAndRotation(position, rotation);
  --_holdHooks;
  if (!root) {
    Log::Error("Instantiate: template '" + t.Name() + "' could not be built");
    return nullptr;
  }
  if (Live()) AwakenSubtree(*root);
  return root;
}

void Scene::AwakenSubtree(SceneObject& root) {
  if (!root.ActiveInHierarchy() || root.IsDestroyed()) return;
  // Walked by index with the size read again each turn, since a hook may add components and move
  // the vector's storage.
  for (std::size_t i = 0; i < root._components.size(); ++i) Lifecycle::Refresh(*root._components[i]);
  // Copy: a hook may reparent or create children.
  std::vector<Transform*> children = root.GetTransform().Children();
  for (Transform* child : children) AwakenSubtree(child->Owner());
}

void Scene::Awaken() {
  // Set before the walk, so that Live() is true for the hooks it runs.
  _live = true;
  // Object by object in scene order; objects created by hooks meanwhile are awakened as they appear.
  for (std::size_t i = 0; i < _objects.size(); ++i) {
    // Refers to the object itself and not to its slot in the vector, so it stays valid when a hook
    // creates objects and the vector grows.
    SceneObject& o = *_objects[i];
    if (!o.ActiveInHierarchy() || o.IsDestroyed()) continue;
    for (std::size_t k = 0; k < o._components.size(); ++k) Lifecycle::Refresh(*o._components[k]);
  }
  // Components enabled later (a pause panel, a menu) join without allocating in a running level.
  for (HookList* list : {&_startList, &_physicsStepList, &_frameList, &_lateFrameList}) list->Reserve(64);
}

void Scene::Unload() {
  // Children come after their parents in scene order, so reverse order destroys children first.
  for (auto it = _objects.rbegin(); it != _objects.rend(); ++it) {
    // Every component in the scene is disabled before the first destroy hook runs in the second
    // loop.
    for (auto& c : (*it)->_components) Lifecycle::RunDisable(*c);
  }
  for (auto it = _objects.rbegin(); it != _objects.rend(); ++it) {
    for (auto& c : (*it)->_components) Lifecycle::RunDestroy(*c);
  }
  _live = false;
  _destroyQueue.clear();
  _objects.clear();
  _templates.clear();
}

void Scene::DiscardFrom(std::size_t first) {
  while (_objects.size() > first) _objects.pop_back();
}

void Scene::QueueDestroy(SceneObject& object) {
  // A second request for the same object is dropped. The queue holds handles and not pointers, so
  // a target that goes away before the flush can be recognised.
  if (object._destroyQueued) return;
  object._destroyQueued = true;
  _destroyQueue.push_back(object.Handle());
}

void Scene::QueueDestroy(Component& component) {
  if (component._destroyQueued) return;
  component._destroyQueued = true;
  _destroyQueue.push_back(component.Handle());
}

namespace {
// Children are listed before their parent: a root A with children B and C gives B, C, A.
void PostOrder(SceneObject& o, std::vector<SceneObject*>& out) {
  for (Transform* child : o.GetTransform().Children()) PostOrder(child->Owner(), out);
  out.push_back(&o);
}
}  // namespace

// Runs all disables in the subtree, then all destroys, children first in both, and deletes the
// objects at the end. No object's memory goes away while hooks of its subtree are still running.
void Scene::DestroyNow(SceneObject& root) {
  // The member's storage, taken for the call (a nested call finds it empty and makes its own).
  std::vector<SceneObject*> doomed = std::move(_doomed);
  doomed.clear();
  PostOrder(root, doomed);
  for (SceneObject* o : doomed) {
    for (auto& c : o->_components) Lifecycle::RunDisable(*c);
  }
  for (SceneObject* o : doomed) {
    for (auto& c : o->_components) Lifecycle::RunDestroy(*c);
    // This mark is what the erase below selects by, so the whole subtree leaves the list in one
    // pass and the other objects keep their order.
    o->MarkDestroyed();
  }
  root.GetTransform().DetachFromParent();
  std::erase_if(_objects, [](const std::unique_ptr<SceneObject>& o) { return o->IsDestroyed(); });
  doomed.clear();
  // A nested call may have left its own buffer here; the larger of the two is kept.
  if (doomed.capacity() > _doomed.capacity()) _doomed = std::move(doomed);
}

void Scene::FlushDestroyed() {
  // Destroy hooks may queue more; keep going until the queue is empty.
  while (!_destroyQueue.empty()) {
    // Swapped with the last batch's emptied storage, so queueing again needs no new buffer.
    std::vector<ObjectHandle> queue = std::move(_destroyBatch);
    queue.clear();
    // Requests made by hooks during the loop go into _destroyQueue and not into the batch being
    // walked, so they are handled in the next round.
    queue.swap(_destroyQueue);
    for (const ObjectHandle& h : queue) {
      Object* target = h.Resolve();
      // When a parent and its child are both queued, destroying the parent takes the child along,
      // and the child's own entry then has nothing left to destroy.
      if (!target) continue;
      if (auto* o = dynamic_cast<SceneObject*>(target)) {
        DestroyNow(*o);
      } else if (auto* c = dynamic_cast<Component*>(target)) {
        Lifecycle::RunDisable(*c);
        Lifecycle::RunDestroy(*c);
        auto& list = c->Owner()._components;
        std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
      }
    }
    queue.clear();
    if (queue.capacity() > _destroyBatch.capacity()) _destroyBatch = std::move(queue);
  }
}

void Scene::CollectLive(std::vector<Component*>& out) const {
  out.clear();
  for (const auto& o : _objects) {
    if (!o->ActiveInHierarchy()) continue;
    for (const auto& c : o->_components) {
      if (c->Live()) out.push_back(c.get());
    }
  }
}

void Scene::SyncHookLists(Component& c) {
  // DefinedHooks is asked once per component and its answer kept, so later syncs are plain bit
  // tests.
  if (!c._hooksKnown) {
    c._hooks = static_cast<std::uint8_t>(c.DefinedHooks());
    c._hooksKnown = true;
  }
  const bool live = c._live && !c._destroyHooksRun;
  // No hook bit is tested here: any live component that has not started is wanted, and a sync
  // after its start takes it out. The other three lists also need the class to define their hook.
  _startList.Want(c, live && !c._started);
  _physicsStepList.Want(c, live && (c._hooks & FRAME_HOOK_PHYSICS_STEP));
  _frameList.Want(c, live && (c._hooks & FRAME_HOOK_FRAME));
  _lateFrameList.Want(c, live && (c._hooks & FRAME_HOOK_LATE_FRAME));
}

void Scene::ForgetHookLists(Component& c) {
  for (HookList* list : {&_startList, &_physicsStepList, &_frameList, &_lateFrameList}) list->Forget(c);
}

// A live component's object is active in the scene, except while a template is being built with hooks
// held back; the passes skip such a component as a walk over the active objects would.
void Scene::StartPass() {
  _startList.ForEach([](Component& c) {
    if (c.Owner().ActiveInHierarchy()) Lifecycle::RunStart(c);
  });
}

void Scene::PhysicsStepPass() {
  _physicsStepList.ForEach([](Component& c) {
    if (c.Owner().ActiveInHierarchy()) Lifecycle::RunPhysicsStep(c);
  });
}

void Scene::FramePass() {
  _frameList.ForEach([](Component& c) {
    if (c.Owner().ActiveInHierarchy()) Lifecycle::RunFrame(c);
  });
}

void Scene::LateFramePass() {
  _lateFrameList.ForEach([](Component& c) {
    if (c.Owner().ActiveInHierarchy()) Lifecycle::RunLateFrame(c);
  });
}

}  // namespace engine
