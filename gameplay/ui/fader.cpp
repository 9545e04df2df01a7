// Fader: alpha moves by speed x real seconds per frame; the end test comes first in each step.
#include "gameplay/ui/fader.h"

#include <utility>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_builder.h"

namespace Zephra {

ENGINE_REGISTER_COMPONENT(Fader);

void Fader::Describe(engine::TypeBuilder<Fader>& /*type*/) {}

void Fader::FadeAlpha(engine::Component& container, engine::UIGroup& group, bool fadeIn, float speed,
                      Callback onComplete) {
  if (!group.Owner().ActiveSelf()) return;
  container.StartRoutine(FadeAlpha(group, fadeIn, speed, std::move(onComplete)));
}

engine::Routine Fader::FadeAlpha(engine::UIGroup& group, bool fadeIn, float speed, Callback onComplete) {
  return Fade(engine::Ref<engine::UIGroup>(&group), fadeIn, speed, std::move(onComplete));
}

engine::Routine Fader::Fade(engine::Ref<engine::UIGroup> group, bool fadeIn, float speed,
                            Callback onComplete) {
  float lastStep = engine::Time::RealtimeSinceStartup();
  const float direction = fadeIn ? 1.0f : -1.0f;
  for (;;) {
    // A group destroyed under a running fade ends it quietly, as a stopped fade would.
    engine::UIGroup* g = group.Get();
    if (!g) co_return;
    const float alpha = g->Alpha();
    if (fadeIn ? !(alpha < 1.0f) : !(alpha > 0.0f)) {
      if (onComplete) onComplete();
      co_return;
    }
    const float now = engine::Time::RealtimeSinceStartup();
    g->Alpha(g->Alpha() + speed * direction * (now - lastStep));
    lastStep = now;
    co_await engine::NextFrame{};
  }
}

}  // namespace Zephra
