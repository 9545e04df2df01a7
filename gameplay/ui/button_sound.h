// ButtonSound: plays a click on the audio source of a named scene object ("SoundFX" by default).
#pragma once

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

class ButtonSound : public engine::Component {
  ENGINE_COMPONENT(ButtonSound)

 public:
  std::string audioSourceContainerName = "SoundFX";
  engine::Ref<engine::AudioClip> sound;

  // Clicks overlap: each is a one-shot at volume scale 1.
  virtual void PlaySound();
  // For toggles: clicks only when switched on.
  virtual void PlaySound(bool activated);

 protected:
  void OnStart() override;

 private:
  engine::Ref<engine::AudioSource> _audioSource;
};
