// AudioSource: play state lives in the audio system's voices; the source holds its own voice's id.
#include "engine/audio/audio_source.h"

#include <cmath>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"

namespace engine {

namespace {
AudioSystem* SystemOrWarn() {
  AudioSystem* system = AudioSystem::Current();
  static bool warned = false;
  if (!system && !warned) {
    warned = true;
    Log::Warning("AudioSource: no audio system is running; sounds are not played");
  }
  return system;
}
}  // namespace

void AudioSource::Describe(TypeBuilder<AudioSource>& type) {
  type.Field("clip", &AudioSource::clip)
      .Property("volume", &AudioSource::Volume, &AudioSource::Volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("loop", &AudioSource::loop)
      .Field("playOnCreate", &AudioSource::playOnCreate)
      .Field("mute", &AudioSource::mute)
      .Field("spatialBlend", &AudioSource::spatialBlend)
      .Property("IsPlaying", &AudioSource::IsPlaying)
      .Property("Time", &AudioSource::Time)
      .Operation("Play", &AudioSource::Play)
      .Operation("Pause", &AudioSource::Pause)
      .Operation("UnPause", &AudioSource::UnPause)
      .Operation("Stop", &AudioSource::Stop);
}

void AudioSource::Volume(float volume) { _volume = volume >= 0.0f ? (volume <= 1.0f ? volume : 1.0f) : 0.0f; }

bool AudioSource::CanPlay(const char* operation) const {
  // Its own flags rather than the live state: another component's creation step may start this
  // source before the scene has reached it, as long as it is enabled and its object active.
  if (Enabled() && Owner().ActiveInHierarchy()) return true;
  Log::Warning(std::string("AudioSource ") + Owner().Path() + ": " + operation +
               ": can not play a disabled audio source");
  return false;
}

void AudioSource::Play() {
  if (!CanPlay("Play")) return;
  AudioClip* own = clip.Get();
  if (!own) return;
  AudioSystem* system = SystemOrWarn();
  if (!system) return;
  system->StopVoice(_voice);
  _voice = system->Start(*this, *own, false, 1.0f);
}

void AudioSource::Pause() {
  if (AudioSystem* system = AudioSystem::Current()) system->PauseSource(*this, true);
}

void AudioSource::UnPause() {
  if (AudioSystem* system = AudioSystem::Current()) system->PauseSource(*this, false);
}

void AudioSource::Stop() {
  if (AudioSystem* system = AudioSystem::Current()) system->StopSource(*this);
  _voice = 0;
}

void AudioSource::PlayOneShot(AudioClip* oneShotClip, float volumeScale) {
  if (!CanPlay("PlayOneShot")) return;
  if (!oneShotClip) {
    Log::Warning("AudioSource " + Owner().Path() + ": PlayOneShot was called without a clip");
    return;
  }
  if (AudioSystem* system = SystemOrWarn()) system->Start(*this, *oneShotClip, true, volumeScale);
}

bool AudioSource::IsPlaying() const {
  const AudioSystem* system = AudioSystem::Current();
  const AudioVoice* v = system ? system->Find(_voice) : nullptr;
  return v && !v->paused;
}

bool AudioSource::IsPaused() const {
  const AudioSystem* system = AudioSystem::Current();
  const AudioVoice* v = system ? system->Find(_voice) : nullptr;
  return v && v->paused;
}

float AudioSource::Time() const {
  const AudioSystem* system = AudioSystem::Current();
  const AudioVoice* v = system ? system->Find(_voice) : nullptr;
  return v ? static_cast<float>(v->time) : 0.0f;
}

void AudioSource::Time(float seconds) {
  AudioSystem* system = AudioSystem::Current();
  AudioVoice* v = system ? system->Find(_voice) : nullptr;
  if (!v) return;
  const double length = v->clip.Get()->LengthExact();
  const double t = seconds > 0.0f ? static_cast<double>(seconds) : 0.0;
  // Just inside the end, so seeking to the length does not read as a finished clip.
  v->time = t < length ? t : (length > 0.0 ? std::nextafter(length, 0.0) : 0.0);
}

void AudioSource::OnEnable() {
  if (_playedOnCreate) return;
  _playedOnCreate = true;
  if (playOnCreate && !IsPlaying()) Play();
}

void AudioSource::OnDisable() {
  // Silence follows the component out; nothing resumes on a later enable.
  Stop();
}

}  // namespace engine
