// AudioLibrary: the clip table and its registration.
#include "game/content/audio_library.h"

#include <chrono>
#include <string>

#include "engine/core/asset_library.h"
#include "engine/core/log.h"
#include "game/content/audio_effects.h"
#include "game/content/audio_music.h"

namespace game {

// Holds one table of clip descriptions, which the two registration paths walk to fill the shared
// AssetLibrary. RegisterAll turns each row into samples through Synthesize, which picks the
// generator by name, while RegisterSilent needs only the row's length and format. Both skip names
// already registered, so whichever runs first decides what a name plays. The table is built on
// first use and stays unchanged afterwards.
const std::vector<AudioLibrary::ClipInfo>& AudioLibrary::Clips() {
  static const std::vector<ClipInfo> clips = [] {
    constexpr int MUSIC = AudioMusic::SAMPLE_RATE;
    constexpr int EFFECT = AudioEffects::SAMPLE_RATE;
    // Silent clips take their length from these numbers, so a change to a generator's duration
    // must be repeated here. The themes count beats: 32 * 60 / 72 is 26.67 s and 64 * 60 / 120 is
    // 32 s.
    std::vector<ClipInfo> list = {
        {"menu_theme", true, 32 * 60.0 / 72.0, 2, MUSIC},       // 8 bars at 72 beats a minute
        {"gameplay_theme", true, 64 * 60.0 / 120.0, 2, MUSIC},  // 16 bars at 120
        {"engine_hum", true, 2.0, 1, EFFECT},
        {"pickup", false, 0.9, 1, EFFECT},
        {"hit", false, 0.3, 1, EFFECT},
        {"crash", false, 1.7, 1, EFFECT},
        {"low_fuel", false, 0.42, 1, EFFECT},
        {"level_fail", false, 1.9, 1, EFFECT},
        {"revive", false, 2.0, 1, EFFECT},
        {"reset", false, 0.85, 1, EFFECT},
        {"click", false, 0.045, 1, EFFECT},
    };
    for (int i = 0; i < AudioEffects::BELL_COUNT; ++i) {
      list.push_back({"bell_" + std::to_string(i), false, AudioEffects::BellSeconds(i), 1, EFFECT});
    }
    return list;
  }();
  return clips;
}

// A new sound needs a row in Clips() and a branch here; with the row alone, RegisterAll gets null
// and leaves the name unregistered.
std::unique_ptr<engine::AudioClip> AudioLibrary::Synthesize(std::string_view name) {
  const std::string n(name);
  if (n == "menu_theme") return AudioMusic::MenuTheme(n);
  if (n == "gameplay_theme") return AudioMusic::GameplayTheme(n);
  if (n == "engine_hum") return AudioEffects::EngineHum(n);
  if (n == "pickup") return AudioEffects::Pickup(n);
  if (n == "hit") return AudioEffects::Hit(n);
  if (n == "crash") return AudioEffects::Crash(n);
  if (n == "low_fuel") return AudioEffects::LowFuel(n);
  if (n == "level_fail") return AudioEffects::LevelFail(n);
  if (n == "revive") return AudioEffects::Revive(n);
  if (n == "reset") return AudioEffects::Reset(n);
  if (n == "click") return AudioEffects::Click(n);
  // Rebuilds the names exactly as the table does, under the same BELL_COUNT, so "bell_4" falls
  // through to the warning.
  for (int i = 0; i < AudioEffects::BELL_COUNT; ++i) {
    if (n == "bell_" + std::to_string(i)) return AudioEffects::Bell(n, i);
  }
  engine::Log::Warning("AudioLibrary: no sound named \"" + n + "\"");
  return nullptr;
}

void AudioLibrary::RegisterSilent() {
  for (const ClipInfo& info : Clips()) {
    if (engine::AssetLibrary<engine::AudioClip>::Find(info.name) != nullptr) continue;
    engine::AssetLibrary<engine::AudioClip>::Add(
        info.name, engine::AudioClip::Silent(info.name, info.seconds, info.channels, info.frequency));
  }
}

double AudioLibrary::RegisterAll() {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  for (const ClipInfo& info : Clips()) {
    // Checked before synthesis, so a repeated call costs lookups rather than rendering.
    if (engine::AssetLibrary<engine::AudioClip>::Find(info.name) != nullptr) continue;
    if (auto clip = Synthesize(info.name))
      engine::AssetLibrary<engine::AudioClip>::Add(info.name, std::move(clip));
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace game
