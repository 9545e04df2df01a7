// AudioMusic: the note lists of both themes and their arrangement on a looping timeline.
#include "game/content/audio_music.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "game/content/synth_buffer.h"
#include "game/content/synth_instruments.h"

namespace game {

namespace {

constexpr float MUSIC_PEAK = 0.25f;  // about -12 dBFS: music sits under the effects

struct Note {
  double beat;   // start, in beats from the loop's start
  double beats;  // written length
  int midi;
};

struct Chord {
  int bass;                // midi note of the root in the bass register
  std::vector<int> tones;  // the voicing of the pad or stab
};

double Hz(int midi) { return SynthInstruments::MidiToHz(midi); }

// One placement of a voice: when, how loud, where between the speakers.
struct Tap {
  double beat;
  float gain;
  float pan;
};

// Places notes on a looping timeline. Short voices are kept for the next identical note (drums,
// bass and stabs repeat all the time); long ones are mixed and dropped at once, so the memory the
// synthesis touches, and the page faults that come with it, stay small.
class Arranger {
 public:
  using Render = std::function<void(std::vector<float>& out)>;

  Arranger(double bpm, int beatsInLoop, int rate)
      : _rate(rate),
        _beatFrames(rate * 60.0 / bpm),
        _buffer(static_cast<std::size_t>(std::lround(_beatFrames * beatsInLoop)), 2, rate) {}

  int Rate() const { return _rate; }
  double BeatSeconds() const { return _beatFrames / _rate; }

  // The voice for (instrument, pitch, held length), rendered unless cached, mixed at every tap.
  void Play(int instrument, int midi, double holdSeconds, const Render& render,
            std::initializer_list<Tap> taps) {
    const auto key = std::make_tuple(instrument, midi, std::lround(holdSeconds * 1000.0));
    auto it = _cache.find(key);
    if (it != _cache.end()) {
      Mix(it->second, taps);
      return;
    }
    render(_scratch);
    Mix(_scratch, taps);
    if (_scratch.size() <= CACHE_LIMIT_SECONDS * static_cast<std::size_t>(_rate)) {
      _cache.emplace(key, std::move(_scratch));
      _scratch = {};
    }
  }
  void Play(const std::vector<float>& sound, Tap tap) { Mix(sound, {tap}); }
  // A pad tone rendered at half the rate, stretched while mixing.
  void PlayHalfRatePad(int midi, double holdSeconds, std::uint32_t seed, double beat, float gain) {
    SynthInstruments::Pad(_scratchPair, Hz(midi), holdSeconds, _rate / 2, 8.0f, seed);
    _buffer.MixPairHalfRate(_scratchPair.left, _scratchPair.right, Frame(beat), gain, true);
  }

  std::unique_ptr<engine::AudioClip> Finish(const std::string& name) {
    _buffer.RemoveDcAndNormalise(MUSIC_PEAK);
    return std::move(_buffer).ToClip(name);
  }

 private:
  static constexpr std::size_t CACHE_LIMIT_SECONDS = 2;

  void Mix(const std::vector<float>& sound, std::initializer_list<Tap> taps) {
    for (const Tap& tap : taps) _buffer.Mix(sound, Frame(tap.beat), tap.gain, tap.pan, true);
  }
  std::int64_t Frame(double beat) const { return std::llround(beat * _beatFrames); }

  int _rate;
  double _beatFrames;
  SynthBuffer _buffer;
  std::map<std::tuple<int, int, long>, std::vector<float>> _cache;
  std::vector<float> _scratch;  // the voice being placed, reused from note to note
  StereoVoice _scratchPair;
};

enum Instrument { KEYS, PLUCK, BASS, LEAD, STAB };

// A melody with an echo: the dry note slightly to one side, its repeat to the other.
void PlayMelody(Arranger& arranger, const std::vector<Note>& notes, int instrument, float gain, double legato,
                double echoBeats,
                const std::function<void(std::vector<float>& out, double hz, double holdSeconds)>& render) {
  for (const Note& note : notes) {
    const double hold = note.beats * arranger.BeatSeconds() * legato;
    arranger.Play(instrument, note.midi, hold,
                  [&](std::vector<float>& out) { render(out, Hz(note.midi), hold); },
                  {{note.beat, gain, -0.15f}, {note.beat + echoBeats, gain * 0.3f, 0.6f}});
  }
}

// Pad tones held through every run of consecutive slots whose chord contains them: a tone common to
// two chords is tied over instead of struck again, so the pad only moves where the harmony moves.
// Runs may cross the loop's end; they wrap like every other tail. Pads hold nothing above 4 kHz, so
// they are rendered at half the rate.
void PlayTiedPad(Arranger& arranger, const std::vector<std::vector<int>>& slots, double slotBeats,
                 float gain) {
  const int count = static_cast<int>(slots.size());
  auto holds = [&](int slot, int midi) {
    const auto& tones = slots[static_cast<std::size_t>(((slot % count) + count) % count)];
    return std::find(tones.begin(), tones.end(), midi) != tones.end();
  };
  std::set<int> pitches;
  for (const auto& tones : slots) pitches.insert(tones.begin(), tones.end());
  for (const int midi : pitches) {
    // Start scanning just after a slot without the tone, so no run is split at the seam; a tone in
    // every slot becomes one loop-long note.
    int first = 0;
    for (int slot = 0; slot < count; ++slot) {
      if (!holds(slot, midi)) {
        first = slot + 1;
        break;
      }
    }
    for (int offset = 0; offset < count;) {
      const int slot = first + offset;
      if (!holds(slot, midi)) {
        ++offset;
        continue;
      }
      int length = 0;
      while (offset + length < count && holds(slot + length, midi)) ++length;
      const double hold = length * slotBeats * arranger.BeatSeconds();
      const auto seed = static_cast<std::uint32_t>(midi * 7919 + slot * 31 + 17);
      arranger.PlayHalfRatePad(midi, hold, seed, slot * slotBeats, gain);
      offset += length;
    }
  }
}

}  // namespace

std::unique_ptr<engine::AudioClip> AudioMusic::MenuTheme(const std::string& name) {
  constexpr int BAR = 4;
  // Cmaj9, Am9, Fmaj7, G6, Em7, Am7, Dm9, G7sus4 resolving to G7 in the bar's second half.
  const std::vector<Chord> chords = {
      {36, {52, 55, 59, 62}}, {45, {52, 55, 59, 60}}, {41, {52, 57, 60, 64}}, {43, {50, 55, 59, 64}},
      {40, {52, 55, 59, 62}}, {45, {55, 57, 60, 64}}, {38, {53, 57, 60, 64}}, {43, {53, 55, 60, 62}},
  };
  const std::vector<int> lastBarResolution = {53, 55, 59, 62};
  const std::vector<Note> melody = {
      {0, 1.5, 76},  {1.5, 0.5, 74},  {2, 2, 79},                                    // bar 1
      {4, 1, 76},    {5, 1, 72},      {6, 1.5, 74},    {7.5, 0.5, 76},               // bar 2
      {8, 1.5, 81},  {9.5, 0.5, 79},  {10, 1, 76},     {11, 1, 72},                  // bar 3
      {12, 3, 74},   {15, 0.5, 67},   {15.5, 0.5, 69},                               // bar 4
      {16, 1.5, 79}, {17.5, 0.5, 76}, {18, 1, 74},     {19, 1, 76},                  // bar 5
      {20, 1.5, 84}, {21.5, 0.5, 81}, {22, 2, 79},                                   // bar 6
      {24, 1, 81},   {25, 0.5, 79},   {25.5, 0.5, 76}, {26, 1, 74},    {27, 1, 72},  // bar 7
      {28, 2, 74},   {30, 1.5, 67},                                                  // bar 8
  };
  const int beats = BAR * static_cast<int>(chords.size());
  Arranger arranger(72.0, beats, SAMPLE_RATE);
  const int rate = arranger.Rate();
  const double bar = BAR * arranger.BeatSeconds();

  // The pad moves in half bars: the last bar's suspension resolves halfway through.
  std::vector<std::vector<int>> slots;
  for (std::size_t c = 0; c < chords.size(); ++c) {
    slots.push_back(chords[c].tones);
    slots.push_back(c + 1 == chords.size() ? lastBarResolution : chords[c].tones);
  }
  PlayTiedPad(arranger, slots, BAR / 2.0, 0.16f);

  for (std::size_t c = 0; c < chords.size(); ++c) {
    const double start = static_cast<double>(c * BAR);
    const bool last = c + 1 == chords.size();
    const int bass = chords[c].bass;
    // The bass is struck once a bar and let go halfway: a piano bass dies away long before that.
    arranger.Play(KEYS, bass, bar * 0.5,
                  [&](std::vector<float>& out) { SynthInstruments::Keys(out, Hz(bass), bar * 0.5, rate); },
                  {{start, 0.55f, 0.0f}});
    // A harp rolling through the chord an octave up, in eighths; the last bar follows its resolution.
    static constexpr int ORDER[] = {0, 1, 2, 3, 2, 1, 2, 3};
    for (int step = 0; step < 8; ++step) {
      const auto& tones = last && step >= 4 ? lastBarResolution : chords[c].tones;
      const int midi = tones[static_cast<std::size_t>(ORDER[step])] + 12;
      const double hold = arranger.BeatSeconds() * 0.5;
      const float pan = static_cast<float>(step % 4) * 0.2f - 0.3f;
      arranger.Play(PLUCK, midi, hold,
                    [&](std::vector<float>& out) { out = SynthInstruments::Pluck(Hz(midi), hold, rate); },
                    {{start + 0.5 * step, step % 2 == 0 ? 0.16f : 0.12f, pan}});
    }
  }
  PlayMelody(arranger, melody, KEYS, 0.42f, 0.95, 0.75, [&](std::vector<float>& out, double hz, double hold) {
    SynthInstruments::Keys(out, hz, hold, rate);
  });
  return arranger.Finish(name);
}

std::unique_ptr<engine::AudioClip> AudioMusic::GameplayTheme(const std::string& name) {
  constexpr int BAR = 4;
  // G D Em C | G D C D | Em C G D | Em C Am D
  const Chord G{43, {59, 62, 67}}, D{38, {57, 62, 66}}, Em{40, {59, 64, 67}}, C{36, {60, 64, 67}},
      Am{45, {57, 60, 64}};
  const std::vector<Chord> chords = {G, D, Em, C, G, D, C, D, Em, C, G, D, Em, C, Am, D};
  const std::vector<Note> melody = {
      {0, .5, 74},   {.5, .5, 79},   {1, .5, 81},    {1.5, 1, 83},    {2.5, .5, 81},  {3, 1, 79},   // 1
      {4, 1, 81},    {5, .5, 74},    {5.5, .5, 76},  {6, 1.5, 78},                                  // 2
      {8, .5, 79},   {8.5, .5, 83},  {9, 1, 88},     {10, .5, 86},    {10.5, .5, 83}, {11, 1, 79},  // 3
      {12, 1, 76},   {13, .5, 79},   {13.5, .5, 76}, {14, 2, 74},                                   // 4
      {16, .5, 74},  {16.5, .5, 79}, {17, .5, 81},   {17.5, 1, 83},   {18.5, .5, 86}, {19, 1, 83},  // 5
      {20, 1.5, 81}, {21.5, .5, 78}, {22, .5, 81},   {22.5, 1.5, 86},                               // 6
      {24, 1, 88},   {25, .5, 86},   {25.5, .5, 83}, {26, 1, 79},     {27, 1, 76},                  // 7
      {28, 1, 78},   {29, 1, 81},    {30, 2, 74},                                                   // 8
      {32, 1.5, 83}, {33.5, .5, 81}, {34, 1, 79},    {35, 1, 76},                                   // 9
      {36, 1.5, 79}, {37.5, .5, 76}, {38, 1, 74},    {39, 1, 76},                                   // 10
      {40, .5, 74},  {40.5, .5, 79}, {41, 1, 83},    {42, 1.5, 86},   {43.5, .5, 83},               // 11
      {44, 3, 81},   {47, .5, 78},   {47.5, .5, 81},                                                // 12
      {48, 1, 83},   {49, 1, 88},    {50, .5, 86},   {50.5, .5, 83},  {51, 1, 79},                  // 13
      {52, 1.5, 88}, {53.5, .5, 86}, {54, 1, 84},    {55, 1, 79},                                   // 14
      {56, 1, 81},   {57, 1, 84},    {58, .5, 83},   {58.5, .5, 81},  {59, 1, 76},                  // 15
      {60, 1.5, 78}, {61.5, .5, 79}, {62, 2, 81},                                                   // 16
  };
  const int beats = BAR * static_cast<int>(chords.size());
  Arranger arranger(120.0, beats, SAMPLE_RATE);
  const int rate = arranger.Rate();
  const double beat = arranger.BeatSeconds();

  const std::vector<float> kick = SynthInstruments::Kick(rate);
  const std::vector<float> snare = SynthInstruments::Snare(rate, 0x5A4E1u);
  const std::vector<float> hat = SynthInstruments::HiHat(rate, 0.03, 0x4A7u);
  const std::vector<float> openHat = SynthInstruments::HiHat(rate, 0.18, 0x0A7u);
  const std::vector<float> cymbal = SynthInstruments::HiHat(rate, 0.6, 0xC4A5u);

  for (std::size_t c = 0; c < chords.size(); ++c) {
    const double start = static_cast<double>(c * BAR);
    const bool fillBar = c % 8 == 7;
    // Drums: kick on one, three and the "and" of three; snare on two and four; eighth hats with
    // the off-beats leaning forward; a snare roll closing each eight-bar phrase.
    for (double k : {0.0, 2.0, 2.5}) arranger.Play(kick, {start + k, 0.9f, 0.0f});
    arranger.Play(snare, {start + 1.0, 0.55f, 0.05f});
    if (fillBar) {
      for (int s = 0; s < 4; ++s)
        arranger.Play(snare, {start + 3.0 + 0.25 * s, 0.3f + 0.08f * static_cast<float>(s), 0.05f});
    } else {
      arranger.Play(snare, {start + 3.0, 0.55f, 0.05f});
    }
    for (int e = 0; e < 8; ++e) {
      const bool open = e == 7 && c % 2 == 1 && !fillBar;
      arranger.Play(open ? openHat : hat, {start + 0.5 * e, e % 2 == 1 ? 0.24f : 0.15f, 0.35f});
    }
    if (c % 8 == 0) arranger.Play(cymbal, {start, 0.1f, -0.4f});

    // Bass: eighths on the root with octave leaps and a fifth before the next bar.
    static constexpr int BASS_STEPS[] = {0, 0, 12, 0, 0, 0, 12, 7};
    for (int e = 0; e < 8; ++e) {
      const int midi = chords[c].bass + BASS_STEPS[e];
      const double hold = beat * 0.5 * 0.8;
      arranger.Play(BASS, midi, hold,
                    [&](std::vector<float>& out) { out = SynthInstruments::Bass(Hz(midi), hold, rate); },
                    {{start + 0.5 * e, e % 2 == 0 ? 0.5f : 0.4f, 0.0f}});
    }
    // Off-beat chord stabs, one voice per chord (its bass names it), swinging between the sides.
    const Chord& chord = chords[c];
    arranger.Play(STAB, chord.bass, 0.0,
                  [&](std::vector<float>& stab) {
                    stab.clear();
                    for (const int midi : chord.tones) {
                      const std::vector<float> tone = SynthInstruments::Stab(Hz(midi), rate);
                      stab.resize(std::max(stab.size(), tone.size()), 0.0f);
                      for (std::size_t i = 0; i < tone.size(); ++i) stab[i] += tone[i];
                    }
                  },
                  {{start + 0.5, 0.1f, -0.35f},
                   {start + 1.5, 0.1f, 0.35f},
                   {start + 2.5, 0.1f, -0.35f},
                   {start + 3.5, 0.1f, 0.35f}});
  }
  PlayMelody(arranger, melody, LEAD, 0.3f, 0.88, 0.75, [&](std::vector<float>& out, double hz, double hold) {
    out = SynthInstruments::Lead(hz, hold, rate);
  });
  return arranger.Finish(name);
}

}  // namespace game
