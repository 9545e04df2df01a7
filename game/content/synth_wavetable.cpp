// SynthWavetable: building cycles from harmonics and converting frequencies to phase steps.
#include "game/content/synth_wavetable.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game {

namespace {
constexpr double CYCLE = 4294967296.0;  // 2^32: one cycle of a Phase
}

const SynthWavetable& SynthWavetable::Sine() {
  static const SynthWavetable sine = [] {
    SynthWavetable table;
    for (int i = 0; i < SIZE; ++i) {
      table._table[static_cast<std::size_t>(i)] =
          static_cast<float>(std::sin(2.0 * std::numbers::pi * static_cast<double>(i) / SIZE));
    }
    table._table[SIZE] = table._table[0];
    return table;
  }();
  return sine;
}

SynthWavetable SynthWavetable::FromHarmonics(const std::vector<float>& amplitudes, int maxHarmonic) {
  const auto& sine = Sine()._table;
  SynthWavetable table;
  std::vector<double> sum(SIZE, 0.0);
  // A maxHarmonic of zero or less still keeps the fundamental; an empty amplitude list gives a
  // count of 0 and a silent table.
  const int count = std::min(static_cast<int>(amplitudes.size()), std::max(1, maxHarmonic));
  for (int k = 1; k <= count; ++k) {
    const double amplitude = amplitudes[static_cast<std::size_t>(k - 1)];
    if (amplitude == 0.0) continue;
    // Harmonic k at entry i is the sine at entry k*i: exact, no interpolation.
    for (int i = 0; i < SIZE; ++i) {
      // The mask wraps k*i back into one cycle: harmonic 3 at entry 1000 reads entry 3000 & 2047 =
      // 952.
      sum[static_cast<std::size_t>(i)] += amplitude * sine[static_cast<std::size_t>((k * i) & (SIZE - 1))];
    }
  }
  double peak = 0.0;
  for (double v : sum) peak = std::max(peak, std::abs(v));
  // A sum that is zero throughout has no peak to divide by, so it stays silent instead of turning
  // into NaN.
  const double scale = peak > 0.0 ? 1.0 / peak : 0.0;
  for (int i = 0; i < SIZE; ++i) {
    table._table[static_cast<std::size_t>(i)] = static_cast<float>(sum[static_cast<std::size_t>(i)] * scale);
  }
  table._table[SIZE] = table._table[0];
  return table;
}

int SynthWavetable::HarmonicLimit(double hz, int sampleRate) {
  if (hz <= 0.0) return 1;
  // The factor 0.45 leaves a margin below half the sample rate: 440 Hz at 48000 gives 21600 / 440,
  // so 49 harmonics.
  return std::max(1, static_cast<int>(0.45 * sampleRate / hz));
}

SynthWavetable::Phase SynthWavetable::Increment(double hz, int sampleRate) {
  return FromCycles(hz / std::max(1, sampleRate));
}

SynthWavetable::Phase SynthWavetable::FromCycles(double cycles) {
  // Taking the floor, not truncating, wraps negative phases forward: -0.25 becomes 0.75.
  const double fraction = cycles - std::floor(cycles);
  // A fraction just under 1 can round up to 2^32, which needs 64 bits; the mask then turns it into
  // phase 0.
  return static_cast<Phase>(static_cast<std::uint64_t>(std::llround(fraction * CYCLE)) & 0xFFFFFFFFull);
}

}  // namespace game
