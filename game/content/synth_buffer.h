// A mixing buffer for synthesized clips: sounds placed at frames, optional wrap-around for loops,
// then DC removal, edge fades, peak normalisation and hand-over as an engine::AudioClip.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace game {

// One or two channels, kept apart while mixing (so the mixing loops run over plain arrays) and
// interleaved only when the clip is handed over.
class SynthBuffer {
 public:
  SynthBuffer(std::size_t frames, int channels, int sampleRate);

  int Channels() const { return _channels; }
  int SampleRate() const { return _sampleRate; }
  std::size_t Frames() const { return _frames; }
  std::vector<float>& Channel(int channel) { return _data[channel == 0 ? 0 : 1]; }
  const std::vector<float>& Channel(int channel) const { return _data[channel == 0 ? 0 : 1]; }
  std::size_t FramesOf(double seconds) const;

  // Adds a mono sound starting at startFrame, placed between the channels by pan (-1 left,
  // +1 right, equal power; a mono buffer ignores it). With wrap, whatever runs past the end
  // continues at the start, so tails ring across a loop's seam instead of being cut off.
  void Mix(const std::vector<float>& sound, std::int64_t startFrame, float gain, float pan, bool wrap);
  // Adds one sound per channel (a stereo buffer); a mono buffer takes their average.
  void MixPair(const std::vector<float>& left, const std::vector<float>& right, std::int64_t startFrame,
               float gain, bool wrap);
  // The same for a pair rendered at half the buffer's rate, interpolated linearly: for soft voices
  // with nothing near the top of the band (pads), at half the cost.
  void MixPairHalfRate(const std::vector<float>& left, const std::vector<float>& right,
                       std::int64_t startFrame, float gain, bool wrap);

  void RemoveDc();  // subtracts each channel's mean: seamless loops stay seamless
  // Raised-cosine fades at both ends, so a one-shot starts and stops at zero.
  void FadeEdges(double inSeconds, double outSeconds);
  float Peak() const;
  void NormalisePeak(float peak);  // scales to that peak; silence stays silence
  // RemoveDc then NormalisePeak in two passes over the samples instead of four: for long loops.
  void RemoveDcAndNormalise(float peak);

  std::unique_ptr<engine::AudioClip> ToClip(const std::string& name) &&;

 private:
  // Adds gain * sound into one channel from startFrame, in contiguous runs (wrapping when asked).
  void AddInto(std::vector<float>& channel, const std::vector<float>& sound, std::int64_t startFrame,
               float gain, bool wrap);

  std::size_t _frames;
  int _channels;
  int _sampleRate;
  std::vector<float> _data[2];      // the second stays empty in a mono buffer
  std::vector<float> _scratchLeft;  // MixPairHalfRate's upsampled pair, reused between calls
  std::vector<float> _scratchRight;
};

}  // namespace game
