// Writes an audio clip as a 16-bit PCM WAV file, for listening to synthesized sounds outside the game.
#pragma once

#include <string>

#include "engine/audio/audio_clip.h"

namespace game {

class AudioWavWriter {
 public:
  // Samples are clamped to [-1, 1] and rounded to 16 bits. False (and an error logged) when the
  // file cannot be written.
  static bool Write(const engine::AudioClip& clip, const std::string& path);
};

}  // namespace game
