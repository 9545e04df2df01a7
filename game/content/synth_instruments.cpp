// SynthInstruments: oscillators, envelopes and noise shaped into the game's voices.
#include "game/content/synth_instruments.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "game/content/synth_filter.h"
#include "game/content/synth_noise.h"
#include "game/content/synth_wavetable.h"

namespace game {

namespace {

using Phase = SynthWavetable::Phase;

constexpr double SILENT = 1e-3;  // -60 dB under the note: a decaying tail stops here, then ramps out

std::size_t Frames(double seconds, int rate) {
  return seconds <= 0.0 ? 0 : static_cast<std::size_t>(std::lround(seconds * rate));
}

// Per-sample factor of an exponential decay with time constant tau seconds.
float DecayFactor(double tau, int rate) { return static_cast<float>(std::exp(-1.0 / (tau * rate))); }

// Seconds for an exponential with time constant tau to fall from level to SILENT.
double TailSeconds(double tau, double level = 1.0) {
  return level <= SILENT ? 0.0 : tau * std::log(level / SILENT);
}

// Linear ramp over the last frames: whatever a tail has left goes to exactly zero.
void EndRamp(std::vector<float>& sound, int rate, double seconds = 0.004) {
  const std::size_t n = std::min(sound.size(), std::max<std::size_t>(1, Frames(seconds, rate)));
  for (std::size_t i = 0; i < n; ++i) {
    sound[sound.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
  }
}

// A linear rise over the first frames, against the click of a sudden start. Applied once to the
// finished voice, so the per-sample loops stay lean.
void StartRamp(std::vector<float>& sound, int rate, double seconds) {
  const std::size_t n = std::min(sound.size(), std::max<std::size_t>(1, Frames(seconds, rate)));
  for (std::size_t i = 0; i < n; ++i) sound[i] *= static_cast<float>(i) / static_cast<float>(n);
}

// Attack (raised cosine up to 1), hold, then an exponential release of time constant releaseTau:
// the amplitude shape of the sustained voices. Voices read it at the ends of short blocks and ramp
// linearly in between, which keeps the per-sample loops free of branches and exponentials.
class Envelope {
 public:
  static constexpr std::size_t BLOCK = 32;

  Envelope(double attackSeconds, double holdSeconds, double releaseTau, int rate)
      : _attack(std::max<std::size_t>(1, Frames(attackSeconds, rate))),
        _hold(std::max(_attack, Frames(holdSeconds, rate))),
        _releaseFrames(releaseTau * rate) {}
  std::size_t HoldFrames() const { return _hold; }
  float At(std::size_t frame) const {
    if (frame < _attack) {
      const double s =
          std::sin(0.5 * std::numbers::pi * static_cast<double>(frame) / static_cast<double>(_attack));
      return static_cast<float>(s * s);
    }
    if (frame <= _hold) return 1.0f;
    return static_cast<float>(std::exp(-static_cast<double>(frame - _hold) / _releaseFrames));
  }

 private:
  std::size_t _attack;
  std::size_t _hold;
  double _releaseFrames;
};

// Partials of struck metal: frequency ratio, offset in Hz (slow beating), amplitude, ring time.
struct Partial {
  double ratio;
  double offsetHz;
  double amplitude;
  double duration;  // share of the longest ring time
};

std::vector<float> StrikePartials(const Partial* partials, std::size_t count, double hz, double seconds,
                                  int rate) {
  const double nyquistSafe = 0.45 * rate;
  std::size_t length = 0;
  for (std::size_t p = 0; p < count; ++p) {
    const double tau = partials[p].duration * seconds / 6.9;  // -60 dB at its ring time
    length = std::max(length, Frames(TailSeconds(tau, partials[p].amplitude), rate));
  }
  std::vector<float> out(length + 1, 0.0f);
  const auto& sine = SynthWavetable::Sine();
  for (std::size_t p = 0; p < count; ++p) {
    const double f = partials[p].ratio * hz + partials[p].offsetHz;
    if (f >= nyquistSafe) continue;
    const double tau = partials[p].duration * seconds / 6.9;
    const std::size_t frames = std::min(out.size(), Frames(TailSeconds(tau, partials[p].amplitude), rate));
    const Phase increment = SynthWavetable::Increment(f, rate);
    const float decay = DecayFactor(tau, rate);
    float level = static_cast<float>(partials[p].amplitude);
    // Partials start at spread-out phases (steps of the golden ratio): in phase they would pile up
    // into one spike at the strike and leave the ring, after normalising, far too quiet.
    Phase phase = static_cast<Phase>(p * 0x9E3779B9u);
    for (std::size_t i = 0; i < frames; ++i) {
      out[i] += level * sine.At(phase);
      level *= decay;
      phase += increment;
    }
  }
  StartRamp(out, rate, 0.0015);
  EndRamp(out, rate);
  return out;
}

}  // namespace

double SynthInstruments::MidiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

StereoVoice SynthInstruments::Pad(double hz, double holdSeconds, int rate, float detuneCents,
                                  std::uint32_t seed, double releaseTau) {
  StereoVoice voice;
  Pad(voice, hz, holdSeconds, rate, detuneCents, seed, releaseTau);
  return voice;
}

void SynthInstruments::Pad(StereoVoice& voice, double hz, double holdSeconds, int rate, float detuneCents,
                           std::uint32_t seed, double releaseTau) {
  // Warm: falling harmonics with the even ones softened, like a filtered square-saw blend.
  std::vector<float> harmonics;
  for (int k = 1; k <= 12; ++k) {
    harmonics.push_back(static_cast<float>((k % 2 == 0 ? 0.6 : 1.0) / std::pow(k, 1.7)));
  }
  const SynthWavetable table =
      SynthWavetable::FromHarmonics(harmonics, SynthWavetable::HarmonicLimit(hz * 1.01, rate));
  Envelope envelope(std::min(0.9, holdSeconds), holdSeconds, releaseTau, rate);
  const std::size_t frames = envelope.HoldFrames() + Frames(TailSeconds(releaseTau), rate);
  voice.left.resize(frames);  // every sample is written below: no need to clear a reused buffer
  voice.right.resize(frames);
  SynthNoise noise(seed);
  const double spread = std::pow(2.0, detuneCents / 1200.0);
  const Phase incLeft = SynthWavetable::Increment(hz * spread, rate);
  const Phase incRight = SynthWavetable::Increment(hz / spread, rate);
  const Phase incLfo = SynthWavetable::Increment(0.3, rate);
  Phase left = noise.NextUInt();
  Phase right = noise.NextUInt();
  Phase lfo = noise.NextUInt();
  // A slow swell keeps long chords alive: the sides breathe against each other at 0.3 Hz.
  const auto& sine = SynthWavetable::Sine();
  for (std::size_t start = 0; start < frames; start += Envelope::BLOCK) {
    const std::size_t end = std::min(frames, start + Envelope::BLOCK);
    float level = envelope.At(start);
    const float step = (envelope.At(end) - level) / static_cast<float>(end - start);
    const float breathe = 0.15f * sine.At(lfo);
    const float gainLeft = 0.85f + breathe;
    const float gainRight = 0.85f - breathe;
    for (std::size_t i = start; i < end; ++i) {
      voice.left[i] = level * gainLeft * table.At(left);
      voice.right[i] = level * gainRight * table.At(right);
      left += incLeft;
      right += incRight;
      level += step;
    }
    lfo += incLfo * static_cast<Phase>(end - start);
  }
  EndRamp(voice.left, rate);
  EndRamp(voice.right, rate);
}

std::vector<float> SynthInstruments::Keys(double hz, double holdSeconds, int rate) {
  std::vector<float> out;
  Keys(out, hz, holdSeconds, rate);
  return out;
}

void SynthInstruments::Keys(std::vector<float>& out, double hz, double holdSeconds, int rate) {
  constexpr double BODY_TAU = 1.3;  // the struck tone dies away even while held
  constexpr double RELEASE_TAU = 0.18;
  const std::size_t hold = Frames(holdSeconds, rate);
  const double heldLevel = std::exp(-holdSeconds / BODY_TAU);
  const std::size_t frames = std::min(hold, Frames(TailSeconds(BODY_TAU), rate)) +
                             Frames(TailSeconds(RELEASE_TAU, heldLevel), rate) + 1;
  out.resize(frames);  // the strike writes every sample; the tine adds onto it
  const auto& sine = SynthWavetable::Sine();
  const Phase increment = SynthWavetable::Increment(hz, rate);
  const Phase tineIncrement = SynthWavetable::Increment(std::min(4.0 * hz, 0.45 * rate), rate);
  const float bodyDecay = DecayFactor(BODY_TAU, rate);
  const float releaseDecay = DecayFactor(RELEASE_TAU, rate);
  const float indexDecay = DecayFactor(0.3, rate);
  const float tineDecay = DecayFactor(0.06, rate);
  constexpr float CYCLE = 4294967296.0f;
  float level = 1.0f;
  float index = 1.4f;  // modulation depth in radians: bright at the strike, mellow after
  Phase carrier = 0;
  // Phase modulation by a sine at the carrier's own frequency: the spectrum of a struck tine.
  auto strike = [&](std::size_t from, std::size_t to, float decay) {
    for (std::size_t i = from; i < to; ++i) {
      const float modulation =
          (0.04f + index) * (1.0f / (2.0f * std::numbers::pi_v<float>)) * sine.At(carrier);
      out[i] = level * sine.At(carrier + static_cast<Phase>(static_cast<std::int32_t>(modulation * CYCLE)));
      level *= decay;
      index *= indexDecay;
      carrier += increment;
    }
  };
  strike(0, std::min(hold, frames), bodyDecay);  // |modulation| stays below half a cycle
  strike(std::min(hold, frames), frames, bodyDecay * releaseDecay);
  // The metallic tine two octaves up: only the first instants of the strike.
  const std::size_t tineFrames = std::min(frames, Frames(TailSeconds(0.06, 0.12), rate));
  float tineLevel = 0.12f;
  level = 1.0f;
  Phase tine = 0;
  for (std::size_t i = 0; i < tineFrames; ++i) {
    out[i] += level * tineLevel * sine.At(tine);
    level *= i < hold ? bodyDecay : bodyDecay * releaseDecay;
    tineLevel *= tineDecay;
    tine += tineIncrement;
  }
  StartRamp(out, rate, 0.004);
  EndRamp(out, rate);
}

std::vector<float> SynthInstruments::Pluck(double hz, double holdSeconds, int rate) {
  constexpr int PARTIALS = 5;
  constexpr double RING_TAU = 0.6;
  constexpr double DAMP_TAU = 0.15;
  const std::size_t hold = Frames(holdSeconds, rate);
  const std::size_t length =
      std::min(Frames(TailSeconds(RING_TAU), rate), hold + Frames(TailSeconds(DAMP_TAU), rate));
  std::vector<float> out(length + 1, 0.0f);
  const auto& sine = SynthWavetable::Sine();
  for (int k = 1; k <= PARTIALS; ++k) {
    const double f = hz * k;
    if (f >= 0.45 * rate) break;
    const double tau = RING_TAU / std::pow(k, 0.8);
    const float decay = DecayFactor(tau, rate);
    const float damped = decay * DecayFactor(DAMP_TAU, rate);
    float level = static_cast<float>(1.0 / std::pow(k, 1.4));
    const Phase increment = SynthWavetable::Increment(f, rate);
    Phase phase = 0;
    const std::size_t frames = std::min(out.size(), Frames(TailSeconds(tau, level), rate));
    for (std::size_t i = 0; i < frames; ++i) {
      out[i] += level * sine.At(phase);
      level *= i < hold ? decay : damped;
      phase += increment;
    }
  }
  StartRamp(out, rate, 0.002);
  EndRamp(out, rate);
  return out;
}

std::vector<float> SynthInstruments::Bass(double hz, double holdSeconds, int rate) {
  const int limit = SynthWavetable::HarmonicLimit(hz, rate);
  std::vector<float> saw;
  for (int k = 1; k <= 14; ++k) saw.push_back(1.0f / static_cast<float>(k));
  const SynthWavetable bright = SynthWavetable::FromHarmonics(saw, limit);
  const SynthWavetable dark = SynthWavetable::FromHarmonics({1.0f, 0.3f, 0.1f, 0.03f}, limit);
  constexpr double RELEASE_TAU = 0.025;
  Envelope envelope(0.004, holdSeconds, RELEASE_TAU, rate);
  std::vector<float> out(envelope.HoldFrames() + Frames(TailSeconds(RELEASE_TAU), rate), 0.0f);
  const Phase increment = SynthWavetable::Increment(hz, rate);
  const float brightDecay = DecayFactor(0.05, rate);
  const float bodyDecay = DecayFactor(0.15, rate);
  float brightness = 1.0f;
  float body = 0.3f;  // the part of the level that fades into the sustain
  Phase phase = 0;
  for (std::size_t start = 0; start < out.size(); start += Envelope::BLOCK) {
    const std::size_t end = std::min(out.size(), start + Envelope::BLOCK);
    float level = envelope.At(start);
    const float step = (envelope.At(end) - level) / static_cast<float>(end - start);
    for (std::size_t i = start; i < end; ++i) {
      const float tone = brightness * 0.55f * bright.At(phase) + (1.0f - brightness) * dark.At(phase);
      out[i] = level * (0.7f + body) * tone;
      brightness *= brightDecay;
      body *= bodyDecay;
      phase += increment;
      level += step;
    }
  }
  EndRamp(out, rate);
  return out;
}

std::vector<float> SynthInstruments::Lead(double hz, double holdSeconds, int rate) {
  // A quarter-width pulse with its top rounded off: bright but not buzzy.
  std::vector<float> pulse;
  for (int k = 1; k <= 16; ++k) {
    pulse.push_back(static_cast<float>(std::abs(std::sin(std::numbers::pi * k * 0.25)) / std::pow(k, 1.35)));
  }
  const SynthWavetable table =
      SynthWavetable::FromHarmonics(pulse, SynthWavetable::HarmonicLimit(hz * 1.02, rate));
  constexpr double RELEASE_TAU = 0.05;
  Envelope envelope(0.01, holdSeconds, RELEASE_TAU, rate);
  std::vector<float> out(envelope.HoldFrames() + Frames(TailSeconds(RELEASE_TAU), rate), 0.0f);
  const auto& sine = SynthWavetable::Sine();
  const double baseIncrement = hz / rate * 4294967296.0;
  const Phase vibratoIncrement = SynthWavetable::Increment(5.5, rate);
  const float onsetStep = 1.0f / static_cast<float>(std::max<std::size_t>(1, Frames(0.6, rate)));
  const float accentDecay = DecayFactor(0.12, rate);
  float accent = 0.25f;
  float depth = 0.0f;  // vibrato grows in after the attack
  Phase vibrato = 0;
  Phase phaseA = 0;
  Phase phaseB = 0x5EB851EBu;  // the second oscillator starts a third of a cycle on
  for (std::size_t start = 0; start < out.size(); start += Envelope::BLOCK) {
    const std::size_t end = std::min(out.size(), start + Envelope::BLOCK);
    const auto count = static_cast<float>(end - start);
    float level = envelope.At(start);
    const float step = (envelope.At(end) - level) / count;
    const float bend = 1.0f + 0.006f * depth * sine.At(vibrato);
    const auto increment = static_cast<Phase>(baseIncrement * bend);
    const Phase incrementB = increment + (increment >> 8);  // a few cents apart: a little chorus
    for (std::size_t i = start; i < end; ++i) {
      out[i] = level * (0.8f + accent) * 0.5f * (table.At(phaseA) + table.At(phaseB));
      phaseA += increment;
      phaseB += incrementB;
      level += step;
      accent *= accentDecay;
    }
    vibrato += vibratoIncrement * static_cast<Phase>(end - start);
    depth = std::min(1.0f, depth + onsetStep * count);
  }
  EndRamp(out, rate);
  return out;
}

std::vector<float> SynthInstruments::Stab(double hz, int rate) {
  const SynthWavetable table = SynthWavetable::FromHarmonics({1.0f, 0.5f, 0.35f, 0.2f, 0.12f, 0.08f},
                                                             SynthWavetable::HarmonicLimit(hz, rate));
  constexpr double TAU = 0.07;
  std::vector<float> out(Frames(TailSeconds(TAU), rate) + 1, 0.0f);
  const float decay = DecayFactor(TAU, rate);
  const Phase increment = SynthWavetable::Increment(hz, rate);
  float level = 1.0f;
  Phase phase = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = level * table.At(phase);
    level *= decay;
    phase += increment;
  }
  StartRamp(out, rate, 0.002);
  EndRamp(out, rate);
  return out;
}

std::vector<float> SynthInstruments::Kick(int rate) {
  constexpr double BODY_TAU = 0.16;
  std::vector<float> out(Frames(TailSeconds(BODY_TAU), rate) + 1, 0.0f);
  const auto& sine = SynthWavetable::Sine();
  const float bodyDecay = DecayFactor(BODY_TAU, rate);
  const float sweepDecay = DecayFactor(0.03, rate);
  const float clickDecay = DecayFactor(0.003, rate);
  SynthFilter clickFilter(3000.0f, 0.7f, rate);
  SynthNoise noise(0x4B1C4u);
  const double cyclesPerHz = 4294967296.0 / rate;
  float sweep = 1.0f;  // the pitch falls from a knock to a boom
  float level = 1.0f;
  float click = 0.35f;
  Phase phase = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    clickFilter.Process(noise.Bipolar());
    out[i] = (level * sine.At(phase) + click * clickFilter.Low());
    phase += static_cast<Phase>((50.0f + 130.0f * sweep) * cyclesPerHz);
    sweep *= sweepDecay;
    level *= bodyDecay;
    click *= clickDecay;
  }
  StartRamp(out, rate, 0.001);
  EndRamp(out, rate);
  return out;
}

std::vector<float> SynthInstruments::Snare(int rate, std::uint32_t seed) {
  constexpr double NOISE_TAU = 0.07;
  std::vector<float> out(Frames(TailSeconds(NOISE_TAU, 0.8), rate) + 1, 0.0f);
  const auto& sine = SynthWavetable::Sine();
  const float toneDecay = DecayFactor(0.045, rate);
  const float noiseDecay = DecayFactor(NOISE_TAU, rate);
  SynthFilter filter(1800.0f, 0.6f, rate);
  SynthNoise noise(seed);
  float tone = 0.6f;
  float hiss = 0.8f;
  const Phase incA = SynthWavetable::Increment(185.0, rate);
  const Phase incB = SynthWavetable::Increment(330.0, rate);
  Phase phaseA = 0;
  Phase phaseB = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    filter.Process(noise.Bipolar());
    const float body = tone * (sine.At(phaseA) + 0.5f * sine.At(phaseB));
    out[i] = (body + hiss * (filter.High() + 0.5f * filter.Band()));
    tone *= toneDecay;
    hiss *= noiseDecay;
    phaseA += incA;
    phaseB += incB;
  }
  StartRamp(out, rate, 0.001);
  EndRamp(out, rate);
  return out;
}

std::vector<float> SynthInstruments::HiHat(int rate, double decaySeconds, std::uint32_t seed) {
  std::vector<float> out(Frames(TailSeconds(decaySeconds), rate) + 1, 0.0f);
  const float decay = DecayFactor(decaySeconds, rate);
  SynthFilter high(7000.0f, 0.7f, rate);
  SynthFilter sheen(10000.0f, 2.0f, rate);
  SynthNoise noise(seed);
  float level = 1.0f;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float white = noise.Bipolar();
    high.Process(white);
    sheen.Process(white);
    out[i] = level * (high.High() + 0.6f * sheen.Band());
    level *= decay;
  }
  StartRamp(out, rate, 0.0005);
  EndRamp(out, rate);
  return out;
}

std::vector<float> SynthInstruments::Bell(double hz, double seconds, int rate) {
  // Partials in the proportions of a struck bell: a low hum, a minor-third tierce, pairs a fraction
  // of a hertz apart that beat slowly, and high partials that die first.
  static constexpr Partial PARTIALS[] = {
      {0.56, 0.0, 1.0, 1.0},    {0.56, 1.0, 0.67, 0.9}, {0.92, 0.0, 1.0, 0.65},   {0.92, 1.7, 1.8, 0.55},
      {1.19, 0.0, 2.67, 0.325}, {1.7, 0.0, 1.67, 0.35}, {2.0, 0.0, 1.46, 0.25},   {2.74, 0.0, 1.33, 0.2},
      {3.0, 0.0, 1.33, 0.15},   {3.76, 0.0, 1.0, 0.1},  {4.07, 0.0, 1.33, 0.075},
  };
  return StrikePartials(PARTIALS, std::size(PARTIALS), hz, seconds, rate);
}

std::vector<float> SynthInstruments::Chime(double hz, double seconds, int rate) {
  static constexpr Partial PARTIALS[] = {
      {1.0, 0.0, 1.0, 1.0},   {2.0, 0.0, 0.45, 0.6},   {3.01, 0.0, 0.25, 0.4},
      {4.2, 0.0, 0.16, 0.25}, {5.43, 0.0, 0.08, 0.15},
  };
  return StrikePartials(PARTIALS, std::size(PARTIALS), hz, seconds, rate);
}

}  // namespace game
