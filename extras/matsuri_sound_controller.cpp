// MatsuriSoundController: game time paces the sounds, so none starts while the game is paused.
#include "extras/matsuri_sound_controller.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/type_builder.h"

ENGINE_REGISTER_COMPONENT(MatsuriSoundController);

void MatsuriSoundController::Describe(engine::TypeBuilder<MatsuriSoundController>& type) {
  type.Field("MatsuriSounds", &MatsuriSoundController::_matsuriSounds);
}

void MatsuriSoundController::OnStart() { _timeNextRing = engine::Time::GameTime(); }

void MatsuriSoundController::OnFrame() {
  const float now = engine::Time::GameTime();
  if (!(_timeNextRing < now)) return;
  // A scene with fewer than four clips draws from those it has instead of reading past the list.
  const int choices = std::min(CLIP_CHOICES, static_cast<int>(_matsuriSounds.size()));
  if (choices > 0) {
    engine::AudioClip* clip =
        _matsuriSounds[static_cast<std::size_t>(engine::Random::Range(0, choices))].Get();
    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    if (clip && source) source->PlayOneShot(clip);
  }
  _timeNextRing = now + engine::Random::Range(MIN_INTERVAL, MAX_INTERVAL);
}
