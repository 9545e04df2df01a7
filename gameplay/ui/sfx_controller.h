// SfxController: one-shot sounds for fuel low, tank empty and revive granted.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace Zephra {

class SfxController : public engine::Component {
  ENGINE_COMPONENT(SfxController)

 public:
  engine::Ref<engine::AudioSource> audioSource;  // without it the component switches itself off
  engine::Ref<engine::AudioClip> lowFuelSound;
  engine::Ref<engine::AudioClip> levelFailSound;
  engine::Ref<engine::AudioClip> userRevivedSound;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleFuelLow();
  void HandleFuelEmpty();
  void HandleRevive();
  void PlayOnce(engine::AudioClip* clip);
};

}  // namespace Zephra
