// LevelBroundsTracker: counts the bounds sensors around the aeroplane; leaving the last resets it.
#pragma once

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class AudioSource;
class Collider;
}  // namespace engine

namespace Zephra {

class LevelBroundsTracker : public engine::Component {
  ENGINE_COMPONENT(LevelBroundsTracker)

 public:
  std::string levelBoundsTag;  // tag of the sensors' scene objects

 private:
  int _currentSensorsCount = 0;  // enters minus exits; not clamped, so it can go below 0
  engine::Ref<engine::AudioSource> _soundSource;

 public:
  engine::Ref<engine::AudioClip> resetSound;  // may be empty

 protected:
  void OnStart() override;

 private:
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void RegisterAbandonedLevel();
  engine::Routine BloomFade();
  void ResetAirplane();
};

}  // namespace Zephra
