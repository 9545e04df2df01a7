// A component that plays its clip, and one-shots layered over it, through the audio system.
#pragma once

#include <cstdint>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace engine {

// Playback positions run in real time, like a sound card: a time scale of 0 does not stop sound;
// only Pause, the listener's pause or disabling the source does.
class AudioSource : public Component {
  ENGINE_COMPONENT(AudioSource)

 public:
  Ref<AudioClip> clip;
  float pitch = 1.0f;  // playback rate; below 0 counts as 0
  bool loop = false;
  // Plays the clip when the component is first enabled in a live scene ("play on awake").
  bool playOnCreate = true;
  bool mute = false;          // silences without stopping: positions still run
  float spatialBlend = 0.0f;  // 0 = 2D, 1 = fully 3D

  float Volume() const { return _volume; }
  void Volume(float volume);  // clamped to 0..1

  // Starts the clip from its beginning; one-shots already playing go on. Nothing without a clip.
  // A disabled source, or one on an inactive object, plays nothing and logs a warning.
  void Play();
  // Pause and UnPause hold and release everything the source plays, one-shots included.
  void Pause();
  void UnPause();
  // Ends everything the source plays, one-shots included.
  void Stop();
  // Layers the clip over whatever plays, at volume x volumeScale (0..1); never loops.
  void PlayOneShot(AudioClip* oneShotClip, float volumeScale = 1.0f);

  // The source's own clip is playing and not paused. One-shots do not count: the music asks
  // whether its track plays, and a click on the same source must not answer for it.
  bool IsPlaying() const;
  bool IsPaused() const;  // the own clip is held by Pause
  // Position in the own clip in seconds; 0 when it is not playing or paused.
  float Time() const;
  void Time(float seconds);  // seeks the playing or paused clip, clamped into it

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool CanPlay(const char* operation) const;

  float _volume = 1.0f;
  std::uint64_t _voice = 0;  // the own clip's voice in the audio system, 0 when none
  bool _playedOnCreate = false;
};

}  // namespace engine
