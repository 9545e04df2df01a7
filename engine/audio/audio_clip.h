// A sound asset: interleaved PCM float samples with their sample rate and channel count.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace engine {

// Scene files name clips "clip:<name>" through AssetLibrary<AudioClip> (kind "clip").
class AudioClip : public Object {
 public:
  static constexpr int DEFAULT_FREQUENCY = 44100;

  // Channels and frequency below 1 are logged and replaced by 1 channel and DEFAULT_FREQUENCY;
  // trailing samples that do not fill a whole frame are ignored by Length().
  AudioClip(std::string name, std::vector<float> samples, int channels, int frequency);
  // Silence of the given length: placeholders and tests.
  static std::unique_ptr<AudioClip> Silent(std::string name, double seconds, int channels = 1,
                                           int frequency = DEFAULT_FREQUENCY);

  const std::string& Name() const { return _name; }
  std::string AssetRef() const { return "clip:" + _name; }

  int Channels() const { return _channels; }
  int Frequency() const { return _frequency; }  // sample frames per second
  std::size_t SampleFrames() const { return _samples.size() / static_cast<std::size_t>(_channels); }
  float Length() const { return static_cast<float>(LengthExact()); }  // seconds
  double LengthExact() const;
  const std::vector<float>& Samples() const { return _samples; }  // interleaved by channel

 private:
  std::string _name;
  std::vector<float> _samples;
  int _channels;
  int _frequency;
};

}  // namespace engine
