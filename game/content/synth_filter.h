// A state-variable filter (low, band and high pass at once) for shaping noise and tones.
#pragma once

namespace game {

// Trapezoidal state-variable filter: stable for any cutoff below Nyquist and smooth under sweeps,
// which the whoosh and the crash rely on.
class SynthFilter {
 public:
  SynthFilter(float cutoffHz, float q, int sampleRate);

  // Recomputes the coefficients (a tangent): callers sweeping the cutoff do it every few samples.
  void SetCutoff(float cutoffHz, float q);

  void Process(float input) {
    const float v3 = input - _ic2;
    const float v1 = _a1 * _ic1 + _a2 * v3;
    const float v2 = _ic2 + _a2 * _ic1 + _a3 * v3;
    _ic1 = 2.0f * v1 - _ic1;
    _ic2 = 2.0f * v2 - _ic2;
    _band = v1;
    _low = v2;
    _high = input - _k * v1 - v2;
  }
  float Low() const { return _low; }
  float Band() const { return _band; }
  float High() const { return _high; }

 private:
  int _sampleRate;
  float _k = 1.0f, _a1 = 0.0f, _a2 = 0.0f, _a3 = 0.0f;
  float _ic1 = 0.0f, _ic2 = 0.0f;
  float _low = 0.0f, _band = 0.0f, _high = 0.0f;
};

}  // namespace game
