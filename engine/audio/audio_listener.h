// The ear of the scene: the global output volume and a pause that holds every sound.
#pragma once

#include "engine/core/component.h"

namespace engine {

// The statics are process-wide and survive scene loads (the sound on/off buttons rely on that);
// the component itself marks where the ear sits for spatial sound.
class AudioListener : public Component {
  ENGINE_COMPONENT(AudioListener)

 public:
  static float Volume();
  static void Volume(float volume);  // clamped to 0..1
  // Holds every voice where it is; sources keep reporting IsPlaying, as they are still playing.
  static bool Pause();
  static void Pause(bool paused);
  // Silence from the device's side (a window without focus, a hidden page), apart from the game's own
  // volume: the sound setting lives in Volume, and a mute must neither change nor hide it.
  static bool Muted();
  static void Muted(bool muted);
};

}  // namespace engine
