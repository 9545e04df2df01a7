// GameProgressTracker: counts the collected spheres on a counter and slows the level out when all are in.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Zephra {

class GameProgressTracker : public engine::Component {
  ENGINE_COMPONENT(GameProgressTracker)

 public:
  // Where the scene leaves them empty, taken from the objects "PickupsCurrent", "PickupsTotal", "PickupIcon".
  engine::Ref<engine::Text> pickupsCurrentText;
  engine::Ref<engine::Text> pickupsTotalText;
  engine::Ref<engine::Image> pickupIconImage;

  // Starts a slow-motion fade-out of its own on every call; bindable to UI events.
  virtual void RegisterLevelComplete();

  // Read-only views of the count, for the trace.
  int NumPickupsCollected() const { return _numPickupsCollected; }
  int NumPickupsTotal() const { return _numPickupsTotal; }

 protected:
  void OnStart() override;
  void OnDestroy() override;

 private:
  void RegisterPickup();
  void ShowPickupCounter();
  engine::Routine LevelCompleteFadeOut();

  int _numPickupsCollected = 0;
  int _numPickupsTotal = 0;  // counted once, before the first frame
  // Fade-outs running side by side share the physics step found by the first of them, so the last
  // one to end does not put back a step that an earlier one had already scaled down.
  int _fadeOutsRunning = 0;
  float _fadeOutFixedDeltaTime = 0.0f;
};

}  // namespace Zephra
