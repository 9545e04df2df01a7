// A shared alpha, interactable flag and blocks-raycasts flag for a UI element and everything under it.
#pragma once

#include "engine/core/component.h"

namespace engine {

// Nested groups combine: alphas multiply, the two flags must hold in every enabled group from the
// element up to the root. A disabled group counts as absent.
class UIGroup : public Component {
  ENGINE_COMPONENT(UIGroup)

 public:
  bool interactable = true;
  bool blocksRaycasts = true;

  // Clamped to 0..1 on write (NaN gives 0): a fade that overshoots stores the bound, so reading it
  // back ends the fade and the next fade starts from a real bound rather than from 1.02 or -0.03.
  float Alpha() const { return _alpha; }
  void Alpha(float alpha);

  // This group combined with the enabled groups above it.
  float EffectiveAlpha() const { return AlphaAt(Owner()); }
  bool EffectiveInteractable() const { return InteractableAt(Owner()); }
  bool EffectiveBlocksRaycasts() const { return BlocksRaycastsAt(Owner()); }

  // What the enabled groups on the object and its parents give it (1 and true without any group).
  static float AlphaAt(const SceneObject& object);
  static bool InteractableAt(const SceneObject& object);
  static bool BlocksRaycastsAt(const SceneObject& object);

 private:
  float _alpha = 1.0f;
};

}  // namespace engine
