// Base of everything the UI draws: colour, whether it catches the pointer, and a rendered alpha with its
// tween.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/routine.h"

namespace engine {

class Graphic : public Component {
  ENGINE_COMPONENT(Graphic)

 public:
  Color color = Color::White();
  // Off: the pointer passes through to whatever lies below.
  bool raycastTarget = true;

  // A multiplier on top of the colour's alpha, kept apart so fades never touch the colour.
  float GetRenderAlpha() const { return _renderAlpha; }
  void SetRenderAlpha(float alpha) { _renderAlpha = alpha; }

  // Tweens the rendered alpha linearly from its current value to `target` over `duration` seconds of
  // scaled time (it holds while the time scale is 0), or of real time when ignoreTimeScale is set.
  // A new cross-fade replaces a running one. With no duration, or when the object is not active in
  // the scene (nothing could run the tween), the target is set at once. Disabling the component does
  // not stop it; deactivating the object does, leaving the alpha where it was.
  void CrossFadeAlpha(float target, float duration, bool ignoreTimeScale);
  bool IsCrossFading() const;

  // What the front end draws with: colour alpha x rendered alpha x the groups' alpha.
  float VisibleAlpha() const;

 private:
  Routine CrossFade(float from, float to, float duration, bool ignoreTimeScale);

  float _renderAlpha = 1.0f;
  RoutineId _crossFade = 0;
};

}  // namespace engine
