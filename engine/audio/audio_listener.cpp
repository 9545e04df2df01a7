// AudioListener: the global gain and pause.
#include "engine/audio/audio_listener.h"

#include "engine/core/type_builder.h"

namespace engine {

namespace {
// Keeps the output volume, pause and mute as three independent process-wide values behind static
// accessors, so changing one never alters another.
float g_volume = 1.0f;
bool g_paused = false;
bool g_muted = false;
}  // namespace

// The getters ignore the instance they are given, so every listener reports the same values, and
// no setter is registered here.
void AudioListener::Describe(TypeBuilder<AudioListener>& type) {
  type.Getter("Volume", [](const AudioListener&) { return AudioListener::Volume(); })
      .Getter("Pause", [](const AudioListener&) { return AudioListener::Pause(); })
      .Getter("Muted", [](const AudioListener&) { return AudioListener::Muted(); });
}

float AudioListener::Volume() { return g_volume; }

// 1.5 is stored as 1 and -0.2 as 0.
void AudioListener::Volume(float volume) {
  // NaN reads as silence rather than poisoning every gain.
  g_volume = volume >= 0.0f ? (volume <= 1.0f ? volume : 1.0f) : 0.0f;
}

bool AudioListener::Pause() { return g_paused; }

void AudioListener::Pause(bool paused) { g_paused = paused; }

bool AudioListener::Muted() { return g_muted; }

void AudioListener::Muted(bool muted) { g_muted = muted; }

}  // namespace engine
