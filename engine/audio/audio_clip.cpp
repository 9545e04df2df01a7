// AudioClip: validation of the format and the length in seconds.
#include "engine/audio/audio_clip.h"

#include <cmath>
#include <utility>

#include "engine/core/log.h"

namespace engine {

// Holds samples with a channel count and rate forced to at least 1, so the divisions behind
// SampleFrames and LengthExact never meet zero.
AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : _name(std::move(name)), _samples(std::move(samples)), _channels(channels), _frequency(frequency) {
  if (_channels < 1) {
    Log::Error("AudioClip \"" + _name + "\": " + std::to_string(channels) + " channels; using 1");
    _channels = 1;
  }
  if (_frequency < 1) {
    Log::Error("AudioClip \"" + _name + "\": sample rate " + std::to_string(frequency) + "; using " +
               std::to_string(DEFAULT_FREQUENCY));
    _frequency = DEFAULT_FREQUENCY;
  }
}

std::unique_ptr<AudioClip> AudioClip::Silent(std::string name, double seconds, int channels, int frequency) {
  // The buffer is sized with repaired values, but the raw ones go to the constructor so that it
  // logs the replacement.
  const int safeChannels = channels < 1 ? 1 : channels;
  const int safeFrequency = frequency < 1 ? DEFAULT_FREQUENCY : frequency;
  // Zero, negative and NaN lengths give an empty clip. Half a second of stereo at 44100 makes
  // 22050 frames, hence 44100 samples.
  const double frames = seconds > 0.0 ? seconds * safeFrequency : 0.0;
  const auto count = static_cast<std::size_t>(std::llround(frames)) * static_cast<std::size_t>(safeChannels);
  return std::make_unique<AudioClip>(std::move(name), std::vector<float>(count, 0.0f), channels, frequency);
}

double AudioClip::LengthExact() const {
  return static_cast<double>(SampleFrames()) / static_cast<double>(_frequency);
}

}  // namespace engine
