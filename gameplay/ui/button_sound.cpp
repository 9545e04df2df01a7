// ButtonSound: stays silent when the named object or its audio source is missing.
#include "gameplay/ui/button_sound.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"

ENGINE_REGISTER_COMPONENT(ButtonSound);

void ButtonSound::Describe(engine::TypeBuilder<ButtonSound>& type) {
  // Both overloads: a button's click calls the plain one, a toggle's new value picks the bool one.
  type.Field("audioSourceContainerName", &ButtonSound::audioSourceContainerName)
      .Field("sound", &ButtonSound::sound)
      .Operation("PlaySound", static_cast<void (ButtonSound::*)()>(&ButtonSound::PlaySound))
      .Operation("PlaySound", static_cast<void (ButtonSound::*)(bool)>(&ButtonSound::PlaySound));
}

void ButtonSound::OnStart() {
  if (engine::SceneObject* container = engine::SceneObject::Find(audioSourceContainerName)) {
    _audioSource = container->GetComponent<engine::AudioSource>();
  }
}

void ButtonSound::PlaySound() {
  if (engine::AudioSource* source = _audioSource.Get()) source->PlayOneShot(sound.Get(), 1.0f);
}

void ButtonSound::PlaySound(bool activated) {
  if (activated) PlaySound();
}
