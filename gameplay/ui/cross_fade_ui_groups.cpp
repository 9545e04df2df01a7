// CrossFadeUIGroups: both fades hosted here and started directly, so the active check does not apply.
#include "gameplay/ui/cross_fade_ui_groups.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "gameplay/ui/fader.h"

namespace Zephra {

ENGINE_REGISTER_COMPONENT(CrossFadeUIGroups);

void CrossFadeUIGroups::Describe(engine::TypeBuilder<CrossFadeUIGroups>& type) {
  type.Field("fromGroup", &CrossFadeUIGroups::fromGroup)
      .Field("toGroup", &CrossFadeUIGroups::toGroup)
      .Field("speed", &CrossFadeUIGroups::speed)
      .Operation("Activate", &CrossFadeUIGroups::Activate);
}

void CrossFadeUIGroups::Activate() {
  engine::UIGroup* to = toGroup.Get();
  engine::UIGroup* from = fromGroup.Get();
  // The scene is expected to set both; without them there is nothing to fade.
  if (!to || !from) {
    engine::Log::Warning("CrossFadeUIGroups on '" + Owner().Name() + "': fromGroup or toGroup is not set");
    return;
  }
  to->Owner().SetActive(true);
  to->Alpha(0.0f);
  to->interactable = true;
  from->interactable = false;
  StartRoutine(Fader::FadeAlpha(*from, false, speed, [this] { DeactivateFromGroup(); }));
  StartRoutine(Fader::FadeAlpha(*to, true, speed, {}));
}

// Runs inside a routine hosted by this component, so this component is alive.
void CrossFadeUIGroups::DeactivateFromGroup() {
  if (engine::UIGroup* from = fromGroup.Get()) from->Owner().SetActive(false);
}

}  // namespace Zephra
