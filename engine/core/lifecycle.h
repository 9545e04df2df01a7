// The rules that decide when a component's hooks run; shared by scene objects, components and scenes.
#pragma once

namespace engine {

class Component;
class SceneObject;
class Collider;
struct Collision;
class RenderTexture;

class Lifecycle {
 public:
  // Brings a component's created/live state in line with its enabled flag and its object's activity.
  static void Refresh(Component& component);
  // Recomputes the subtree's activity after an active flag or parent change, then runs the hooks.
  static void RefreshHierarchy(SceneObject& root);
  static void RunStart(Component& c);
  static void RunFrame(Component& c);
  static void RunPhysicsStep(Component& c);
  static void RunLateFrame(Component& c);
  static void RunDisable(Component& c);
  static void RunDestroy(Component& c);

  // Contact and image-effect delivery for the physics and render systems. Contacts reach every
  // created component of an object active in the scene, enabled or not, so a disabled behaviour
  // can react and enable itself; image effects run only on live components.
  static bool ReceivesContacts(const Component& c);
  static void SendCollisionBegin(Component& c, const Collision& collision);
  static void SendCollisionEnd(Component& c, const Collision& collision);
  static void SendTriggerEnter(Component& c, Collider& other);
  static void SendTriggerExit(Component& c, Collider& other);
  static void SendRenderImage(Component& c, RenderTexture& source, RenderTexture& destination);
};

}  // namespace engine
