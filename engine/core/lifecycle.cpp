// Lifecycle rules: creation once when first active, enable/disable on every change, start once.
#include "engine/core/lifecycle.h"

#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace engine {

namespace {
// Every change of live, started or destroyed goes through here, so the frame passes' lists follow.
void SyncHooks(Component& c) {
  // An object that belongs to no scene has no pass lists to update, so nothing happens then.
  if (Scene* scene = c.Owner().GetScene()) scene->SyncHookLists(c);
}
}  // namespace

// Compares the state the component should have with _live and runs at most one of OnEnable and
// OnDisable, so a repeated call with nothing changed runs no hook.
void Lifecycle::Refresh(Component& c) {
  if (c._destroyHooksRun) return;
  SceneObject& o = c.Owner();
  Scene* scene = o.GetScene();
  if (!scene || !scene->Live()) return;
  if (o.ActiveInHierarchy() && !c._created) {
    // Set before the hook, so a Refresh reached from inside OnCreate does not create the component
    // twice.
    c._created = true;
    c.OnCreate();
    if (c._destroyHooksRun) return;
  }
  // Worked out after OnCreate, so what that hook changed counts: a component that clears its own
  // _enabled there gets want == false and no OnEnable.
  bool want = c._created && c._enabled && o.ActiveInHierarchy() && !c._destroyHooksRun;
  if (want && !c._live) {
    c._live = true;
    SyncHooks(c);
    c.OnEnable();
  } else if (!want && c._live) {
    c._live = false;
    SyncHooks(c);
    c.OnDisable();
  }
}

namespace {
// Only records, parents before children, the objects whose stored flag is out of date. The new
// value travels down as an argument because the stored flags are still the old ones. When a parent
// is switched off, a child that was already off itself compares false with false and is left out.
void CollectActivity(SceneObject& o, bool parentActive, std::vector<SceneObject*>& changed) {
  bool now = parentActive && o.ActiveSelf();
  if (now != o.ActiveInHierarchy()) changed.push_back(&o);
  for (Transform* child : o.GetTransform().Children()) CollectActivity(child->Owner(), now, changed);
}
}  // namespace

void Lifecycle::RefreshHierarchy(SceneObject& root) {
  SceneObject* parent = root.Parent();
  std::vector<SceneObject*> changed;
  CollectActivity(root, parent ? parent->ActiveInHierarchy() : true, changed);
  // All flags flip before the first hook runs, so a hook sees the whole subtree in its new state.
  for (SceneObject* o : changed) o->_activeInHierarchy = !o->_activeInHierarchy;
  Engine* engine = Engine::Current();
  for (SceneObject* o : changed) {
    // Index loop: a hook may add components to this object.
    for (std::size_t i = 0; i < o->_components.size(); ++i) {
      Component& c = *o->_components[i];
      // Applies to disabled components too, and comes before OnDisable.
      if (!o->ActiveInHierarchy() && engine) engine->Routines().StopAll(&c);
      Refresh(c);
    }
  }
}

// A component that is not live keeps _started false, so it can still start on a later call.
void Lifecycle::RunStart(Component& c) {
  if (!c._live || c._started || c._destroyHooksRun) return;
  c._started = true;
  SyncHooks(c);
  c.OnStart();
}

void Lifecycle::RunFrame(Component& c) {
  if (c._live && c._started && !c._destroyHooksRun) c.OnFrame();
}

void Lifecycle::RunPhysicsStep(Component& c) {
  if (c._live && c._started && !c._destroyHooksRun) c.OnPhysicsStep();
}

void Lifecycle::RunLateFrame(Component& c) {
  if (c._live && c._started && !c._destroyHooksRun) c.OnLateFrame();
}

void Lifecycle::RunDisable(Component& c) {
  if (!c._live) return;
  c._live = false;
  SyncHooks(c);
  c.OnDisable();
}

void Lifecycle::RunDestroy(Component& c) {
  if (c._destroyHooksRun) return;
  if (c._live) RunDisable(c);
  if (Engine* engine = Engine::Current()) {
    // Comes after OnDisable, so routines and delayed calls begun by that hook are dropped as well.
    engine->Routines().StopAll(&c);
    engine->Invokes().CancelAll(&c);
  }
  // Set before OnDestroy, so a Refresh from within that hook returns at once.
  c._destroyHooksRun = true;
  SyncHooks(c);  // an OnDisable that enabled it again left it live
  if (c._created) c.OnDestroy();
  c.MarkDestroyed();
}

bool Lifecycle::ReceivesContacts(const Component& c) {
  if (!c._created || c._destroyHooksRun || c._destroyQueued || !c.Owner().ActiveInHierarchy()) return false;
  // An object whose destruction is queued (itself or an ancestor) hears nothing more.
  for (const SceneObject* o = &c.Owner(); o; o = o->Parent()) {
    if (o->_destroyQueued) return false;
  }
  return true;
}

void Lifecycle::SendCollisionBegin(Component& c, const Collision& collision) {
  if (ReceivesContacts(c)) c.OnCollisionBegin(collision);
}

void Lifecycle::SendCollisionEnd(Component& c, const Collision& collision) {
  if (ReceivesContacts(c)) c.OnCollisionEnd(collision);
}

void Lifecycle::SendTriggerEnter(Component& c, Collider& other) {
  if (ReceivesContacts(c)) c.OnTriggerEnter(other);
}

void Lifecycle::SendTriggerExit(Component& c, Collider& other) {
  if (ReceivesContacts(c)) c.OnTriggerExit(other);
}

void Lifecycle::SendRenderImage(Component& c, RenderTexture& source, RenderTexture& destination) {
  // _started is not asked for, so an image effect can run before OnStart.
  if (c._live && !c._destroyHooksRun) c.OnRenderImage(source, destination);
}

}  // namespace engine
