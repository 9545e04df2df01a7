// The game's sound effects, synthesized: engine hum, pickup chime, impacts, stings, UI and bells.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"

namespace game {

// Mono, 44.1 kHz. One-shots start and end at zero; the engine hum is a seamless loop.
class AudioEffects {
 public:
  static constexpr int SAMPLE_RATE = 44100;
  static constexpr int BELL_COUNT = 4;

  // A propeller drone (2 s loop): a low pulse with its near-twin beating once a second, a sub-octave
  // rumble, a slow wobble and filtered air noise chopped at the blade rate.
  static std::unique_ptr<engine::AudioClip> EngineHum(const std::string& name);
  static std::unique_ptr<engine::AudioClip> Pickup(const std::string& name);     // three rising chimes
  static std::unique_ptr<engine::AudioClip> Hit(const std::string& name);        // short thud
  static std::unique_ptr<engine::AudioClip> Crash(const std::string& name);      // thump, noise, debris
  static std::unique_ptr<engine::AudioClip> LowFuel(const std::string& name);    // two warning beeps
  static std::unique_ptr<engine::AudioClip> LevelFail(const std::string& name);  // descending sting
  static std::unique_ptr<engine::AudioClip> Revive(const std::string& name);     // ascending sting
  static std::unique_ptr<engine::AudioClip> Reset(const std::string& name);      // noise whoosh
  static std::unique_ptr<engine::AudioClip> Click(const std::string& name);      // soft UI click
  // Festival bells 0..BELL_COUNT-1, from the lowest and longest to the highest and shortest.
  static std::unique_ptr<engine::AudioClip> Bell(const std::string& name, int index);
  static double BellSeconds(int index);  // how long bell index rings: its clip's length
};

}  // namespace game
