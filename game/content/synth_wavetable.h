// One cycle of a periodic waveform, read with linear interpolation: the oscillators of the synthesizer.
#pragma once

#include <cstdint>
#include <vector>

namespace game {

// Phases are fixed-point: a 32-bit unsigned value is one cycle, so advancing wraps by itself, costs
// one addition and comes out bit-identical on every machine.
class SynthWavetable {
 public:
  using Phase = std::uint32_t;
  static constexpr int BITS = 11;
  static constexpr int SIZE = 1 << BITS;  // a power of two: harmonics are read off the sine table exactly

  // Harmonic k+1 has amplitude amplitudes[k] (sine phase); the cycle is scaled to a peak of 1.
  // Harmonics above maxHarmonic are dropped so a table stays below the Nyquist limit of its note.
  static SynthWavetable FromHarmonics(const std::vector<float>& amplitudes, int maxHarmonic = 1 << 30);
  static const SynthWavetable& Sine();
  // The highest harmonic of a note at hz that stays clear of aliasing at sampleRate.
  static int HarmonicLimit(double hz, int sampleRate);

  // The phase step of a tone at hz, and a phase given in cycles (any value; the whole part drops).
  static Phase Increment(double hz, int sampleRate);
  static Phase FromCycles(double cycles);

  float At(Phase phase) const {
    constexpr int FRACTION_BITS = 32 - BITS;
    const std::uint32_t index = phase >> FRACTION_BITS;
    const float fraction = static_cast<float>(phase & ((1u << FRACTION_BITS) - 1u)) *
                           (1.0f / static_cast<float>(1u << FRACTION_BITS));
    const float a = _table[index];
    return a + fraction * (_table[index + 1] - a);
  }
  // A phase in cycles would silently truncate to zero: convert with FromCycles instead.
  float At(float) const = delete;
  float At(double) const = delete;

 private:
  SynthWavetable() : _table(SIZE + 1, 0.0f) {}
  std::vector<float> _table;  // SIZE entries plus the first repeated, so interpolation never wraps
};

}  // namespace game
