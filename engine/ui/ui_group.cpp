// UI group values and their combination through the parents.
#include "engine/ui/ui_group.h"

#include "engine/core/type_builder.h"

namespace engine {
namespace {
// Starts at the object itself and climbs to the root. It tests a group's own Enabled() rather than
// IsActiveAndEnabled(), so whether the group's object is active plays no part.
template <class Fn>
void ForEachEnabledGroup(const SceneObject& object, Fn fn) {
  for (const SceneObject* o = &object; o; o = o->Parent()) {
    for (const auto& c : o->Components()) {
      if (const auto* g = dynamic_cast<const UIGroup*>(c.get()); g && g->Enabled() && !g->IsDestroyed())
        fn(*g);
    }
  }
}
}  // namespace

void UIGroup::Describe(TypeBuilder<UIGroup>& type) {
  type.Property("alpha", &UIGroup::Alpha, &UIGroup::Alpha)
      .Field("interactable", &UIGroup::interactable)
      .Field("blocksRaycasts", &UIGroup::blocksRaycasts);
}

// NaN fails the first comparison and lands on 0; testing alpha < 1 first would need its own NaN
// case.
void UIGroup::Alpha(float alpha) { _alpha = alpha > 0.0f ? (alpha < 1.0f ? alpha : 1.0f) : 0.0f; }

float UIGroup::AlphaAt(const SceneObject& object) {
  float alpha = 1.0f;
  // A group at 0.5 inside another at 0.5 gives 0.25; one group at 0 hides everything below it.
  ForEachEnabledGroup(object, [&](const UIGroup& g) { alpha *= g.Alpha(); });
  return alpha;
}

bool UIGroup::InteractableAt(const SceneObject& object) {
  bool all = true;
  ForEachEnabledGroup(object, [&](const UIGroup& g) { all = all && g.interactable; });
  return all;
}

bool UIGroup::BlocksRaycastsAt(const SceneObject& object) {
  bool all = true;
  ForEachEnabledGroup(object, [&](const UIGroup& g) { all = all && g.blocksRaycasts; });
  return all;
}

}  // namespace engine
