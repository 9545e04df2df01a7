// The two music loops, composed in code: a calm menu theme and an upbeat gameplay theme.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"

namespace game {

// Both loops are rendered on a circular timeline: every note's tail that runs past the end rings
// on at the start, so the seam is as smooth as any other point of the loop.
class AudioMusic {
 public:
  static constexpr int SAMPLE_RATE = 22050;  // plenty for music under effects, half the work of 44.1 kHz

  // C major, 72 beats a minute, 8 bars (26.7 s): pad chords, a harp arpeggio, an electric-piano
  // melody on the pentatonic scale with an echo, and a soft bass. Stereo.
  static std::unique_ptr<engine::AudioClip> MenuTheme(const std::string& name);
  // G major, 120 beats a minute, 16 bars (32 s): kick, snare and hats, an eighth-note bass,
  // off-beat chord stabs and a pulse lead with an echo. Stereo.
  static std::unique_ptr<engine::AudioClip> GameplayTheme(const std::string& name);
};

}  // namespace game
