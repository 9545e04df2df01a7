// The voices of the synthesizer: each renders one note or hit as a mono buffer, tail included.
#pragma once

#include <cstdint>
#include <vector>

namespace game {

// A voice rendered once per channel.
struct StereoVoice {
  std::vector<float> left;
  std::vector<float> right;
};

// Every voice starts at zero and fades to zero at its end, so placing one anywhere never clicks.
class SynthInstruments {
 public:
  static double MidiToHz(double midi);

  // Melodic voices: the pitch in Hz and how long the note is held; the release rings on after it.
  // Soft pad: two warm oscillators detuned by detuneCents either way, one per channel, so the
  // chorus of their beating spreads across the field; slow attack and long release.
  static StereoVoice Pad(double hz, double holdSeconds, int rate, float detuneCents, std::uint32_t seed,
                         double releaseTau = 0.3);
  // Electric-piano-like FM tone whose brightness decays after the strike.
  static std::vector<float> Keys(double hz, double holdSeconds, int rate);
  // The long voices again, rendered into a caller's buffer: reusing one buffer for many notes spares
  // the allocations, and the page faults, of a fresh one per note.
  static void Pad(StereoVoice& out, double hz, double holdSeconds, int rate, float detuneCents,
                  std::uint32_t seed, double releaseTau = 0.3);
  static void Keys(std::vector<float>& out, double hz, double holdSeconds, int rate);
  // Harp-like pluck: harmonics ring out, the upper ones faster.
  static std::vector<float> Pluck(double hz, double holdSeconds, int rate);
  // Round bass with a short bright attack.
  static std::vector<float> Bass(double hz, double holdSeconds, int rate);
  // Pulse lead with a delayed vibrato.
  static std::vector<float> Lead(double hz, double holdSeconds, int rate);
  // Short percussive chord tone for off-beat stabs.
  static std::vector<float> Stab(double hz, int rate);

  // Drums.
  static std::vector<float> Kick(int rate);
  static std::vector<float> Snare(int rate, std::uint32_t seed);
  static std::vector<float> HiHat(int rate, double decaySeconds, std::uint32_t seed);

  // Struck metal. Bell: inharmonic partials with slow beating, for the festival; Chime: nearly
  // harmonic and bright, for pickups and stings. seconds is how long the longest partial rings.
  static std::vector<float> Bell(double hz, double seconds, int rate);
  static std::vector<float> Chime(double hz, double seconds, int rate);
};

}  // namespace game
