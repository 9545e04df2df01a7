// MatsuriSoundController: festival sounds at random intervals from the first four clips of its list.
#pragma once

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

class MatsuriSoundController : public engine::Component {
  ENGINE_COMPONENT(MatsuriSoundController)

 public:
  static constexpr int CLIP_CHOICES = 4;  // clips past the fourth are never chosen
  static constexpr float MIN_INTERVAL = 3.0f;
  static constexpr float MAX_INTERVAL = 10.0f;

 protected:
  void OnStart() override;
  void OnFrame() override;

 private:
  float _timeNextRing = 0.0f;  // game time at which the next sound is due
  std::vector<engine::Ref<engine::AudioClip>> _matsuriSounds;
};
