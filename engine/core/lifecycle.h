// The rules that decide when a component's hooks run; shared by scene objects, components and scenes.
#pragma once

namespace engine {

class Component;
class SceneObject;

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
};

}  // namespace engine
