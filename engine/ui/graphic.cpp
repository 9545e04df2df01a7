// Rendered alpha and its cross-fade, run as a routine on the graphic itself.
#include "engine/ui/graphic.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/core/type_builder.h"
#include "engine/ui/ui_group.h"

namespace engine {

// Fades a multiplier on the graphic's alpha with a routine that advances once per frame.
// CrossFadeAlpha stops the fade it knows of, then sets the target or starts a routine whose id
// stays in _crossFade, 0 meaning none.
void Graphic::Describe(TypeBuilder<Graphic>& type) {
  type.Field("color", &Graphic::color)
      .Field("raycastTarget", &Graphic::raycastTarget)
      .Property("renderAlpha", &Graphic::GetRenderAlpha, &Graphic::SetRenderAlpha);
}

void Graphic::CrossFadeAlpha(float target, float duration, bool ignoreTimeScale) {
  if (_crossFade != 0) {
    StopRoutine(_crossFade);
    _crossFade = 0;
  }
  if (duration <= 0.0f || !Engine::Current() || !Owner().ActiveInHierarchy()) {
    _renderAlpha = target;
    return;
  }
  _crossFade = StartRoutine(CrossFade(_renderAlpha, target, duration, ignoreTimeScale));
}

bool Graphic::IsCrossFading() const {
  Engine* engine = Engine::Current();
  // The id alone is not enough: a routine stopped from outside never reaches the line that resets
  // it to 0.
  return _crossFade != 0 && engine && engine->Routines().IsRunning(_crossFade);
}

Routine Graphic::CrossFade(float from, float to, float duration, bool ignoreTimeScale) {
  float elapsed = 0.0f;
  while (elapsed < duration) {
    co_await NextFrame();
    elapsed += ignoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    // Capping at 1 stops a long frame from overshooting: 0.6 seconds elapsed of 0.5 gives 1, not
    // 1.2.
    const float t = elapsed < duration ? elapsed / duration : 1.0f;
    _renderAlpha = from + (to - from) * t;
  }
  _crossFade = 0;
}

float Graphic::VisibleAlpha() const { return color.a * _renderAlpha * UIGroup::AlphaAt(Owner()); }

}  // namespace engine
