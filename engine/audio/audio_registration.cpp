// Registration of the audio module's component types and asset kind.
#include "engine/audio/audio_registration.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/asset_library.h"
#include "engine/core/type_builder.h"

namespace engine {

void RegisterAudioComponents() {
  AssetLibrary<AudioClip>::Kind("clip");
  auto& registry = TypeRegistry::Instance();
  registry.Register<AudioSource>();
  registry.Register<AudioListener>();
}

}  // namespace engine
