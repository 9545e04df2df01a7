// AudioEffects: each effect built from the synthesizer's voices, noise and filters.
#include "game/content/audio_effects.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <vector>

#include "game/content/synth_buffer.h"
#include "game/content/synth_filter.h"
#include "game/content/synth_instruments.h"
#include "game/content/synth_noise.h"
#include "game/content/synth_wavetable.h"

namespace game {

namespace {

constexpr int RATE = AudioEffects::SAMPLE_RATE;
constexpr float EFFECT_PEAK = 0.5f;  // about -6 dBFS
constexpr float QUIET_PEAK = 0.35f;  // about -9 dBFS: the hum plays for minutes, the click is tiny

double Hz(int midi) { return SynthInstruments::MidiToHz(midi); }
std::int64_t At(double seconds) { return std::llround(seconds * RATE); }

float DecayFactor(double tau) { return static_cast<float>(std::exp(-1.0 / (tau * RATE))); }

std::unique_ptr<engine::AudioClip> FinishOneShot(SynthBuffer& buffer, const std::string& name, float peak,
                                                 double fadeOutSeconds) {
  buffer.RemoveDc();
  buffer.FadeEdges(0.002, fadeOutSeconds);
  buffer.NormalisePeak(peak);
  return std::move(buffer).ToClip(name);
}

// A tone from a wavetable with a short attack and a release, for beeps.
std::vector<float> Beep(const SynthWavetable& table, double hz, double seconds) {
  const auto frames = static_cast<std::size_t>(At(seconds));
  const auto edge = static_cast<std::size_t>(At(0.006));
  std::vector<float> out(frames, 0.0f);
  const SynthWavetable::Phase increment = SynthWavetable::Increment(hz, RATE);
  SynthWavetable::Phase phase = 0;
  for (std::size_t i = 0; i < frames; ++i) {
    float gain = 1.0f;
    if (i < edge) gain = static_cast<float>(i) / static_cast<float>(edge);
    if (frames - i < edge) gain = static_cast<float>(frames - i) / static_cast<float>(edge);
    out[i] = gain * table.At(phase);
    phase += increment;
  }
  return out;
}

// A sine whose pitch falls exponentially from startHz to endHz: the body of thuds and thumps.
std::vector<float> Thump(double startHz, double endHz, double sweepTau, double decayTau, double seconds) {
  std::vector<float> out(static_cast<std::size_t>(At(seconds)), 0.0f);
  const auto& sine = SynthWavetable::Sine();
  const float sweepDecay = DecayFactor(sweepTau);
  const float levelDecay = DecayFactor(decayTau);
  const auto attack = static_cast<std::size_t>(At(0.001));
  const double cyclesPerHz = 4294967296.0 / RATE;
  float sweep = 1.0f;
  float level = 1.0f;
  SynthWavetable::Phase phase = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float attackGain = i < attack ? static_cast<float>(i) / static_cast<float>(attack) : 1.0f;
    out[i] = attackGain * level * sine.At(phase);
    phase += static_cast<SynthWavetable::Phase>((endHz + (startHz - endHz) * sweep) * cyclesPerHz);
    sweep *= sweepDecay;
    level *= levelDecay;
  }
  return out;
}

// A soft chord under a sting: one half-rate pad per note, each seeded by its note.
void MixPadChord(SynthBuffer& buffer, std::initializer_list<int> midis, double holdSeconds, double start,
                 float gain, double release) {
  for (int midi : midis) {
    const StereoVoice pad = SynthInstruments::Pad(Hz(midi), holdSeconds, RATE / 2, 8.0f,
                                                  static_cast<std::uint32_t>(midi), release);
    buffer.MixPairHalfRate(pad.left, pad.right, At(start), gain, false);
  }
}

}  // namespace

std::unique_ptr<engine::AudioClip> AudioEffects::EngineHum(const std::string& name) {
  constexpr double LOOP_SECONDS = 2.0;
  SynthBuffer buffer(static_cast<std::size_t>(At(LOOP_SECONDS)), 1, RATE);
  auto& out = buffer.Channel(0);
  const std::size_t frames = out.size();

  std::vector<float> pulse;
  // A 30% pulse with its upper harmonics rolled off steeply: a drone, not a buzz.
  for (int k = 1; k <= 24; ++k) {
    pulse.push_back(static_cast<float>(std::abs(std::sin(std::numbers::pi * k * 0.3)) / std::pow(k, 1.7)));
  }
  const SynthWavetable body = SynthWavetable::FromHarmonics(pulse);
  const auto& sine = SynthWavetable::Sine();
  // Every rate below completes whole cycles in the loop's 2 seconds, so the seam is exact (to the
  // rounding of the fixed-point steps, a hundred-thousandth of a cycle).
  constexpr double BASE = 60.0;         // firing rate
  constexpr double TWIN = 61.0;         // a second cylinder bank slightly off: a 1 Hz throb
  constexpr double RUMBLE = 30.0;       // half order: the engine's uneven beat
  constexpr double WOBBLE = 0.5;        // a slow drift of the pitch, one cycle a loop
  constexpr double WOBBLE_DEPTH = 0.3;  // Hz
  constexpr double CHOP = 20.0;         // blade passing
  using Phase = SynthWavetable::Phase;
  const Phase incBase = SynthWavetable::Increment(BASE, RATE);
  const Phase incTwin = SynthWavetable::Increment(TWIN, RATE);
  const Phase incRumble = SynthWavetable::Increment(RUMBLE, RATE);
  const Phase incWobble = SynthWavetable::Increment(WOBBLE, RATE);
  const Phase incChop = SynthWavetable::Increment(CHOP, RATE);
  // The wobble enters as a phase offset, the integral of a frequency deviation of WOBBLE_DEPTH.
  const double driftCycles = WOBBLE_DEPTH / (2.0 * std::numbers::pi * WOBBLE);
  const auto driftScale = static_cast<float>(driftCycles * 4294967296.0);
  Phase base = 0, twin = 0, rumble = 0, wobble = 0, chop = 0;
  std::vector<float> chopShape(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const auto drift = static_cast<std::int32_t>(driftScale * sine.At(wobble));
    const float a = body.At(base + static_cast<Phase>(drift));
    const float b = body.At(twin + static_cast<Phase>(drift));
    const float low = sine.At(rumble + static_cast<Phase>(drift / 2));
    chopShape[i] = sine.At(chop);
    out[i] = (0.85f + 0.15f * chopShape[i]) * (0.5f * a + 0.35f * b + 0.45f * low);
    base += incBase;
    twin += incTwin;
    rumble += incRumble;
    wobble += incWobble;
    chop += incChop;
  }
  // Air noise: white noise is periodic over the loop by construction; filtering it twice around the
  // loop and keeping the second pass gives the filter's steady state, which wraps without a seam.
  SynthNoise noise(0xE9617Eu);
  std::vector<float> white(frames);
  for (float& v : white) v = noise.Bipolar();
  SynthFilter air(900.0f, 0.7f, RATE);
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < frames; ++i) {
      air.Process(white[i]);
      if (pass == 1) out[i] += 0.35f * (0.6f + 0.4f * chopShape[i]) * air.Low();
    }
  }
  buffer.RemoveDcAndNormalise(QUIET_PEAK);
  return std::move(buffer).ToClip(name);
}

std::unique_ptr<engine::AudioClip> AudioEffects::Pickup(const std::string& name) {
  SynthBuffer buffer(static_cast<std::size_t>(At(0.9)), 1, RATE);
  // E6, G#6, B6: a major triad rising fast, the last the loudest.
  const int notes[] = {88, 92, 95};
  const float gains[] = {0.6f, 0.75f, 1.0f};
  for (int n = 0; n < 3; ++n) {
    buffer.Mix(SynthInstruments::Chime(Hz(notes[n]), 0.55 + 0.1 * n, RATE), At(0.07 * n), gains[n], 0.0f,
               false);
  }
  buffer.Mix(SynthInstruments::Chime(Hz(100), 0.35, RATE), At(0.21), 0.2f, 0.0f, false);  // E7 sparkle
  return FinishOneShot(buffer, name, EFFECT_PEAK, 0.05);
}

std::unique_ptr<engine::AudioClip> AudioEffects::Hit(const std::string& name) {
  SynthBuffer buffer(static_cast<std::size_t>(At(0.3)), 1, RATE);
  buffer.Mix(Thump(140.0, 45.0, 0.025, 0.06, 0.3), 0, 1.0f, 0.0f, false);
  // A muffled knock on top: low-passed noise, gone in a few tens of milliseconds.
  std::vector<float> knock(static_cast<std::size_t>(At(0.12)));
  SynthNoise noise(0x417u);
  SynthFilter filter(600.0f, 0.8f, RATE);
  const float decay = DecayFactor(0.02);
  float level = 1.0f;
  for (float& v : knock) {
    filter.Process(noise.Bipolar());
    v = level * filter.Low();
    level *= decay;
  }
  buffer.Mix(knock, 0, 1.2f, 0.0f, false);
  return FinishOneShot(buffer, name, EFFECT_PEAK, 0.03);
}

std::unique_ptr<engine::AudioClip> AudioEffects::Crash(const std::string& name) {
  constexpr double LENGTH = 1.7;
  SynthBuffer buffer(static_cast<std::size_t>(At(LENGTH)), 1, RATE);
  buffer.Mix(Thump(90.0, 32.0, 0.05, 0.2, 1.0), 0, 1.0f, 0.0f, false);
  // The burst: noise whose low-pass closes from bright to dull, with a slower tail under it.
  SynthNoise noise(0xC7A5Au);
  std::vector<float> burst(static_cast<std::size_t>(At(LENGTH)));
  SynthFilter filter(7000.0f, 0.9f, RATE);
  const float sweepDecay = DecayFactor(0.12);
  const float fastDecay = DecayFactor(0.16);
  const float tailDecay = DecayFactor(0.55);
  float sweep = 1.0f;
  float fast = 1.0f;
  float tail = 0.3f;
  for (std::size_t i = 0; i < burst.size(); ++i) {
    if (i % 16 == 0) filter.SetCutoff(250.0f + 7000.0f * sweep, 0.9f);
    filter.Process(noise.Bipolar());
    burst[i] = (fast + tail) * filter.Low();
    sweep *= sweepDecay;
    fast *= fastDecay;
    tail *= tailDecay;
  }
  buffer.Mix(burst, 0, 1.1f, 0.0f, false);
  // Debris: short ringing grains of band-passed noise, thinning out and fading.
  for (int g = 0; g < 14; ++g) {
    const double start = 0.05 + 0.9 * std::pow(noise.Unit(), 1.6);
    const float center = noise.Range(900.0f, 4500.0f);
    SynthFilter ring(center, 6.0f, RATE);
    std::vector<float> grain(static_cast<std::size_t>(At(0.09)));
    const float grainDecay = DecayFactor(noise.Range(0.01f, 0.03f));
    float level = 1.0f;
    for (float& v : grain) {
      ring.Process(noise.Bipolar());
      v = level * ring.Band();
      level *= grainDecay;
    }
    const auto gain = static_cast<float>(0.9 * std::exp(-start / 0.5));
    buffer.Mix(grain, At(start), gain, 0.0f, false);
  }
  return FinishOneShot(buffer, name, EFFECT_PEAK, 0.2);
}

std::unique_ptr<engine::AudioClip> AudioEffects::LowFuel(const std::string& name) {
  SynthBuffer buffer(static_cast<std::size_t>(At(0.42)), 1, RATE);
  // A rounded square at B5, with a touch of its octave so it cuts through the music.
  const SynthWavetable tone = SynthWavetable::FromHarmonics({1.0f, 0.15f, 0.28f, 0.0f, 0.12f, 0.0f, 0.05f});
  const std::vector<float> beep = Beep(tone, Hz(83), 0.13);
  buffer.Mix(beep, 0, 1.0f, 0.0f, false);
  buffer.Mix(beep, At(0.21), 1.0f, 0.0f, false);
  return FinishOneShot(buffer, name, EFFECT_PEAK, 0.01);
}

std::unique_ptr<engine::AudioClip> AudioEffects::LevelFail(const std::string& name) {
  constexpr double LENGTH = 1.9;
  SynthBuffer buffer(static_cast<std::size_t>(At(LENGTH)), 1, RATE);
  // G4, E-flat 4, C4, then a long low G3 over a C minor pad: the flight is over.
  const int notes[] = {67, 63, 60};
  for (int n = 0; n < 3; ++n) {
    buffer.Mix(SynthInstruments::Lead(Hz(notes[n]), 0.15, RATE), At(0.19 * n), 0.8f, 0.0f, false);
  }
  buffer.Mix(SynthInstruments::Lead(Hz(55), 0.85, RATE), At(0.57), 0.9f, 0.0f, false);
  MixPadChord(buffer, {48, 51, 55}, 0.7, 0.45, 0.35f, 0.2);
  return FinishOneShot(buffer, name, EFFECT_PEAK, 0.4);
}

std::unique_ptr<engine::AudioClip> AudioEffects::Revive(const std::string& name) {
  constexpr double LENGTH = 2.0;
  SynthBuffer buffer(static_cast<std::size_t>(At(LENGTH)), 1, RATE);
  // C5, E5, G5, C6 rising quickly, then a bright chime and a warm C major chord swelling under it.
  const int notes[] = {72, 76, 79, 84};
  for (int n = 0; n < 4; ++n) {
    buffer.Mix(SynthInstruments::Keys(Hz(notes[n]), 0.35, RATE), At(0.08 * n),
               0.5f + 0.1f * static_cast<float>(n), 0.0f, false);
  }
  buffer.Mix(SynthInstruments::Chime(Hz(96), 1.0, RATE), At(0.32), 0.45f, 0.0f, false);
  MixPadChord(buffer, {60, 64, 67, 74}, 0.8, 0.2, 0.3f, 0.25);
  return FinishOneShot(buffer, name, EFFECT_PEAK, 0.5);
}

std::unique_ptr<engine::AudioClip> AudioEffects::Reset(const std::string& name) {
  constexpr double LENGTH = 0.85;
  SynthBuffer buffer(static_cast<std::size_t>(At(LENGTH)), 1, RATE);
  auto& out = buffer.Channel(0);
  SynthNoise noise(0x3E5E7u);
  SynthFilter band(300.0f, 2.2f, RATE);
  const auto& sine = SynthWavetable::Sine();
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float x = static_cast<float>(i) / static_cast<float>(out.size());  // 0..1 through the sweep
    // The band rises to its brightest a little before the middle and falls back, like air rushing past.
    const float shape = sine.At(SynthWavetable::FromCycles(0.5 * std::pow(x, 0.8)));
    if (i % 16 == 0) band.SetCutoff(250.0f * std::pow(2.0f, 4.0f * shape), 2.2f);
    band.Process(noise.Bipolar());
    out[i] = shape * shape * (band.Band() + 0.2f * band.Low());
  }
  return FinishOneShot(buffer, name, EFFECT_PEAK, 0.05);
}

std::unique_ptr<engine::AudioClip> AudioEffects::Click(const std::string& name) {
  SynthBuffer buffer(static_cast<std::size_t>(At(0.045)), 1, RATE);
  auto& out = buffer.Channel(0);
  const auto& sine = SynthWavetable::Sine();
  SynthNoise noise(0xC11Cu);
  SynthFilter tick(4000.0f, 0.7f, RATE);
  const float toneDecay = DecayFactor(0.006);
  const float tickDecay = DecayFactor(0.0015);
  const SynthWavetable::Phase increment = SynthWavetable::Increment(1400.0, RATE);
  float tone = 1.0f;
  float hiss = 0.5f;
  SynthWavetable::Phase phase = 0;
  for (float& v : out) {
    tick.Process(noise.Bipolar());
    v = tone * sine.At(phase) + hiss * tick.High();
    phase += increment;
    tone *= toneDecay;
    hiss *= tickDecay;
  }
  buffer.RemoveDc();
  buffer.FadeEdges(0.0005, 0.01);
  buffer.NormalisePeak(QUIET_PEAK);
  return std::move(buffer).ToClip(name);
}

double AudioEffects::BellSeconds(int index) {
  static constexpr double RING[BELL_COUNT] = {4.0, 3.4, 3.0, 2.4};
  return RING[std::clamp(index, 0, BELL_COUNT - 1)];
}

std::unique_ptr<engine::AudioClip> AudioEffects::Bell(const std::string& name, int index) {
  // A4, D5, E5, A5: a pentatonic set, so any random order of strikes sounds consonant.
  static constexpr int PITCHES[BELL_COUNT] = {69, 74, 76, 81};
  const int i = std::clamp(index, 0, BELL_COUNT - 1);
  const double ring = BellSeconds(i);
  SynthBuffer buffer(static_cast<std::size_t>(At(ring)), 1, RATE);  // the ring's last frame ends the clip
  buffer.Mix(SynthInstruments::Bell(Hz(PITCHES[i]), ring, RATE), 0, 1.0f, 0.0f, false);
  return FinishOneShot(buffer, name, EFFECT_PEAK, 0.05);
}

}  // namespace game
