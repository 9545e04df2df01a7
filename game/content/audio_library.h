// Every sound of the game, synthesized once at start-up and registered as "clip:<name>".
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace game {

class AudioLibrary {
 public:
  struct ClipInfo {
    std::string name;
    bool loops;      // music and the engine hum: the last frame runs on into the first
    double seconds;  // the clip's length, exactly what synthesis produces
    int channels;
    int frequency;
  };

  // menu_theme, gameplay_theme, engine_hum, pickup, hit, crash, low_fuel, level_fail, revive, reset,
  // click, bell_0 .. bell_3.
  static const std::vector<ClipInfo>& Clips();

  // Synthesizes every clip not yet in AssetLibrary<engine::AudioClip> and adds it under its name.
  // Clips already there are kept, so clip references held by sources stay valid on a second call.
  // Returns the wall time spent synthesizing, in seconds; it logs nothing, since a log line is an
  // event in the run's trace.
  static double RegisterAll();

  // Silent clips with the same names, lengths and formats, for runs nobody hears (headless): the
  // null device tracks plays and clip ends exactly as it would with the real sounds, at no cost.
  // Like RegisterAll, it keeps clips already registered.
  static void RegisterSilent();

  // One clip, freshly synthesized (the same samples on every call); null and a warning for a name
  // not in Clips().
  static std::unique_ptr<engine::AudioClip> Synthesize(std::string_view name);
};

}  // namespace game
