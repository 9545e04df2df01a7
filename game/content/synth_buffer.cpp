// SynthBuffer: placing sounds, cleaning up and handing the result to the engine.
#include "game/content/synth_buffer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace game {

// Collects sounds in separate float channels and turns them into a finished clip. The mixing calls
// end in AddInto, which only ever adds, so the order of sounds does not matter beyond rounding.
// The finishing steps then change the whole buffer, and there order counts: removing the mean
// after FadeEdges would lift the faded ends off zero again. ToClip comes last, because it gives
// the samples away. Channel counts outside 1 to 2 and rates below 1 are clamped here, so later
// code can rely on them.
SynthBuffer::SynthBuffer(std::size_t frames, int channels, int sampleRate)
    : _frames(frames), _channels(std::clamp(channels, 1, 2)), _sampleRate(std::max(1, sampleRate)) {
  // The first channel reserves room for the interleaved clip: ToClip spreads it out in place, so the
  // clip's memory is the mixing memory and is only touched once more for the second channel's half.
  if (_channels == 2) _data[0].reserve(2 * frames);
  for (int c = 0; c < _channels; ++c) _data[c].assign(frames, 0.0f);
}

// Rounds to the nearest frame: 0.001 s at 44100 Hz is 44.1, so 44. Zero and negative times give 0,
// which keeps the conversion to an unsigned size valid.
std::size_t SynthBuffer::FramesOf(double seconds) const {
  return seconds <= 0.0 ? 0 : static_cast<std::size_t>(std::lround(seconds * _sampleRate));
}

void SynthBuffer::AddInto(std::vector<float>& channel, const std::vector<float>& sound,
                          std::int64_t startFrame, float gain, bool wrap) {
  // The empty-buffer check also guards the modulo below against division by zero.
  if (_frames == 0 || sound.empty() || gain == 0.0f) return;
  const auto frames = static_cast<std::int64_t>(_frames);
  // C++'s % keeps the sign of a negative start, hence the second step: with 10 frames, -3 gives
  // -3, then 7.
  std::int64_t frame = wrap ? ((startFrame % frames) + frames) % frames : startFrame;
  std::size_t i = 0;
  // Without wrap, a sound that starts early loses its beginning: from -3, sample 3 lands on frame
  // 0. If the sound is shorter than that, the loop below never runs.
  if (!wrap && frame < 0) {
    i = static_cast<std::size_t>(-frame);
    frame = 0;
  }
  while (i < sound.size()) {
    if (frame >= frames) {
      if (!wrap) return;
      frame = 0;
    }
    // Each run stops at the end of the sound or of the buffer, whichever is nearer, so the inner
    // loop needs no bounds test. A wrapped sound longer than the buffer laps it several times,
    // adding onto itself.
    const std::size_t run = std::min(sound.size() - i, static_cast<std::size_t>(frames - frame));
    float* out = channel.data() + frame;
    const float* in = sound.data() + i;
    for (std::size_t n = 0; n < run; ++n) out[n] += gain * in[n];
    i += run;
    frame += static_cast<std::int64_t>(run);
  }
}

void SynthBuffer::Mix(const std::vector<float>& sound, std::int64_t startFrame, float gain, float pan,
                      bool wrap) {
  if (_channels == 1) {
    AddInto(_data[0], sound, startFrame, gain, wrap);
    return;
  }
  // Maps pan to an angle from 0 to a quarter turn. The factor sqrt(2) makes the centre neutral:
  // cos(45°) * sqrt(2) = 1 on both sides, while a hard-panned sound gets 1.41 times the gain on
  // its side.
  const double angle = (std::clamp(static_cast<double>(pan), -1.0, 1.0) + 1.0) * std::numbers::pi / 4.0;
  AddInto(_data[0], sound, startFrame, static_cast<float>(gain * std::cos(angle) * std::numbers::sqrt2),
          wrap);
  AddInto(_data[1], sound, startFrame, static_cast<float>(gain * std::sin(angle) * std::numbers::sqrt2),
          wrap);
}

void SynthBuffer::MixPair(const std::vector<float>& left, const std::vector<float>& right,
                          std::int64_t startFrame, float gain, bool wrap) {
  if (_channels == 1) {
    AddInto(_data[0], left, startFrame, 0.5f * gain, wrap);
    AddInto(_data[0], right, startFrame, 0.5f * gain, wrap);
    return;
  }
  AddInto(_data[0], left, startFrame, gain, wrap);
  AddInto(_data[1], right, startFrame, gain, wrap);
}

void SynthBuffer::MixPairHalfRate(const std::vector<float>& left, const std::vector<float>& right,
                                  std::int64_t startFrame, float gain, bool wrap) {
  const std::size_t length = std::min(left.size(), right.size());
  // Also keeps 2 * length - 1 from wrapping around to a huge size.
  if (length == 0) return;
  // Upsampled once into a reused scratch pair, then mixed like any other pair.
  auto upsample = [length](const std::vector<float>& in, std::vector<float>& out) {
    // Three samples a, b, c become five: a, (a+b)/2, b, (b+c)/2, c. The last has no successor to
    // average with, so it is written after the loop. startFrame still counts frames at the
    // buffer's full rate.
    out.resize(2 * length - 1);
    for (std::size_t i = 0; i + 1 < length; ++i) {
      out[2 * i] = in[i];
      out[2 * i + 1] = 0.5f * (in[i] + in[i + 1]);
    }
    out[2 * length - 2] = in[length - 1];
  };
  upsample(left, _scratchLeft);
  upsample(right, _scratchRight);
  MixPair(_scratchLeft, _scratchRight, startFrame, gain, wrap);
}

void SynthBuffer::RemoveDc() {
  if (_frames == 0) return;
  for (int c = 0; c < _channels; ++c) {
    auto& channel = _data[c];
    // Four running sums: a shorter dependency chain than one, and the same result on every run.
    double sums[4] = {0.0, 0.0, 0.0, 0.0};
    std::size_t f = 0;
    for (; f + 4 <= _frames; f += 4) {
      for (std::size_t k = 0; k < 4; ++k) sums[k] += channel[f + k];
    }
    // Takes the up to three frames left over from the blocks of four.
    for (; f < _frames; ++f) sums[0] += channel[f];
    const auto mean =
        static_cast<float>((sums[0] + sums[1] + sums[2] + sums[3]) / static_cast<double>(_frames));
    for (float& v : channel) v -= mean;
  }
}

void SynthBuffer::FadeEdges(double inSeconds, double outSeconds) {
  // Clamped to the clip's length, so the indices stay in range. Fades that together exceed the
  // clip overlap, and both factors then apply.
  const std::size_t fadeIn = std::min(FramesOf(inSeconds), _frames);
  const std::size_t fadeOut = std::min(FramesOf(outSeconds), _frames);
  for (int c = 0; c < _channels; ++c) {
    auto& channel = _data[c];
    for (std::size_t f = 0; f < fadeIn; ++f) {
      const double x = static_cast<double>(f) / static_cast<double>(fadeIn);
      // With fadeIn = 4 the factors are 0, 0.146, 0.5 and 0.854, and the next frame is untouched.
      // A zero-length fade skips the loop and so the division.
      channel[f] *= static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * x));
    }
    for (std::size_t n = 0; n < fadeOut; ++n) {
      // n counts back from the last frame, which ends at exactly zero.
      const double x = static_cast<double>(n) / static_cast<double>(fadeOut);
      channel[_frames - 1 - n] *= static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * x));
    }
  }
}

float SynthBuffer::Peak() const {
  float high = 0.0f;
  float low = 0.0f;
  for (int c = 0; c < _channels; ++c) {
    for (const float v : _data[c]) {
      high = v > high ? v : high;
      low = v < low ? v : low;
    }
  }
  // Both extremes start at 0, so an empty or silent buffer reports 0, which NormalisePeak takes as
  // its cue to do nothing.
  return std::max(high, -low);
}

void SynthBuffer::NormalisePeak(float peak) {
  const float current = Peak();
  if (current <= 0.0f) return;
  const float scale = peak / current;
  for (int c = 0; c < _channels; ++c) {
    // One scale for both channels keeps the stereo balance.
    for (float& v : _data[c]) v *= scale;
  }
}

void SynthBuffer::RemoveDcAndNormalise(float peak) {
  if (_frames == 0) return;
  float means[2] = {0.0f, 0.0f};
  float current = 0.0f;
  for (int c = 0; c < _channels; ++c) {
    const auto& channel = _data[c];
    double sums[4] = {0.0, 0.0, 0.0, 0.0};
    // Starts from a real sample, not 0, because the extremes are compared with the mean: for
    // samples between 0.4 and 0.6 with mean 0.5 the peak is 0.1, but a low starting at 0 would
    // make it 0.5. The early return makes channel[0] valid.
    float high = channel[0];
    float low = channel[0];
    std::size_t f = 0;
    for (; f + 4 <= _frames; f += 4) {
      for (std::size_t k = 0; k < 4; ++k) {
        const float v = channel[f + k];
        sums[k] += v;
        high = v > high ? v : high;
        low = v < low ? v : low;
      }
    }
    for (; f < _frames; ++f) {
      sums[0] += channel[f];
      high = std::max(high, channel[f]);
      low = std::min(low, channel[f]);
    }
    means[c] = static_cast<float>((sums[0] + sums[1] + sums[2] + sums[3]) / static_cast<double>(_frames));
    // The peak after the mean is gone, worked out without a pass of its own.
    current = std::max({current, high - means[c], means[c] - low});
  }
  // A peak of zero means constant channels; scale 1 then lets the mean removal leave silence.
  const float scale = current > 0.0f ? peak / current : 1.0f;
  for (int c = 0; c < _channels; ++c) {
    for (float& v : _data[c]) v = (v - means[c]) * scale;
  }
}

// Callable only on an rvalue, as in std::move(buffer).ToClip(name), since the samples move into
// the clip. Frames() keeps its old value afterwards, so the buffer must not be mixed into again.
std::unique_ptr<engine::AudioClip> SynthBuffer::ToClip(const std::string& name) && {
  if (_channels == 1) return std::make_unique<engine::AudioClip>(name, std::move(_data[0]), 1, _sampleRate);
  // Interleaved in place from the back: frame f lands at 2f and 2f+1, at or past f, so every left
  // sample is still where it was when its turn comes.
  std::vector<float>& samples = _data[0];
  samples.resize(2 * _frames);
  for (std::size_t f = _frames; f-- > 0;) {
    samples[2 * f + 1] = _data[1][f];
    samples[2 * f] = samples[f];
  }
  _data[1] = {};
  return std::make_unique<engine::AudioClip>(name, std::move(samples), 2, _sampleRate);
}

}  // namespace game
