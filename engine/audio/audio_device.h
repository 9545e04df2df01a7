// Where mixed voices go: a sound output, or the null device that only keeps track of them.
#pragma once

#include <span>

#include "engine/audio/audio_voice.h"
#include "engine/audio/play_record.h"

namespace engine {

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  // False when no output can be opened; the audio system then falls back to a null device.
  virtual bool Open() = 0;
  virtual void Close() = 0;
  // Every start of a voice, as it happens (a voice started and stopped in one frame still counts).
  virtual void Played(const PlayRecord& /*record*/) {}
  // Once per frame with every voice, mixed; a voice missing since the last call has ended.
  virtual void Update(std::span<const AudioVoice> voices) = 0;
};

}  // namespace engine
