// SynthFilter: coefficients of the trapezoidal state-variable filter.
#include "game/content/synth_filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game {

// Turns cutoff and q into the coefficients that Process applies per sample. SetCutoff leaves the
// filter's running state alone, so a sweep carries on without a restart.
SynthFilter::SynthFilter(float cutoffHz, float q, int sampleRate) : _sampleRate(std::max(1, sampleRate)) {
  SetCutoff(cutoffHz, q);
}

void SynthFilter::SetCutoff(float cutoffHz, float q) {
  const double nyquistSafe = 0.49 * _sampleRate;
  // The tangent below grows without bound towards half the sample rate; at 48000 Hz this caps the
  // cutoff at 23520.
  const double cutoff = std::clamp(static_cast<double>(cutoffHz), 10.0, nyquistSafe);
  const double g = std::tan(std::numbers::pi * cutoff / _sampleRate);
  const double k = 1.0 / std::max(0.05, static_cast<double>(q));
  const double a1 = 1.0 / (1.0 + g * (g + k));
  _k = static_cast<float>(k);
  _a1 = static_cast<float>(a1);
  _a2 = static_cast<float>(g * a1);
  _a3 = static_cast<float>(g * g * a1);
}

}  // namespace game
