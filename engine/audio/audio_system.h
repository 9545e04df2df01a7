// Every voice that plays, advanced once per frame in real time and handed to an audio device.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_voice.h"
#include "engine/audio/play_record.h"
#include "engine/core/engine_system.h"

namespace engine {

class AudioClip;
class AudioSource;

// Frame points: positions advance in ApplyInput by the unscaled frame time (the time that passed
// since the previous frame, so a sound started during a frame first moves on the next one, and
// clips that ran out end before gameplay looks at them); the device gets the mixed voices in
// Render, after the frame's gameplay has set volumes and started or paused sounds.
class AudioSystem final : public EngineSystem {
 public:
  // Room for this many voices is made up front; more still play, at the cost of one allocation.
  static constexpr std::size_t RESERVED_VOICES = 64;

  // A null device when none is given; a device that fails to open is replaced by one (logged).
  explicit AudioSystem(std::unique_ptr<AudioDevice> device = nullptr);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The most recently constructed live instance.
  static AudioSystem* Current();

  void ApplyInput() override;
  void Render(Scene& scene) override;

  // Moves every voice that is not held on by `seconds` of real time and ends the clips that ran
  // out (looping ones wrap). The frame calls it; tests may too.
  void Advance(double seconds);

  // For AudioSource. Start returns the new voice's id and reports the play.
  std::uint64_t Start(AudioSource& source, AudioClip& clip, bool oneShot, float volumeScale);
  AudioVoice* Find(std::uint64_t id);
  const AudioVoice* Find(std::uint64_t id) const;
  void StopVoice(std::uint64_t id);
  void StopSource(const AudioSource& source);
  void PauseSource(const AudioSource& source, bool paused);

  const std::vector<AudioVoice>& Voices() const { return _voices; }
  AudioDevice& Device() { return *_device; }
  // Told of every play and one-shot as it starts (the trace's sound events).
  void SetPlayListener(std::function<void(const PlayRecord&)> listener) {
    _playListener = std::move(listener);
  }

 private:
  void Mix();
  bool Alive(const AudioVoice& voice) const;

  std::unique_ptr<AudioDevice> _device;
  std::vector<AudioVoice> _voices;
  std::function<void(const PlayRecord&)> _playListener;
  PlayRecord _record;  // rebuilt in place for every start, so its strings keep their storage
  AudioSystem* _previous = nullptr;
};

}  // namespace engine
