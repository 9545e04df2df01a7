// SoundStateMark: the listener volume is the one truth of the sound setting; the mark follows it.
#include "gameplay/ui/sound_state_mark.h"

#include "engine/audio/audio_listener.h"
#include "engine/core/type_builder.h"
#include "engine/ui/image.h"

namespace Zephra {

ENGINE_REGISTER_COMPONENT(SoundStateMark);

void SoundStateMark::Describe(engine::TypeBuilder<SoundStateMark>& type) {
  type.Field("soundOn", &SoundStateMark::soundOn);
}

void SoundStateMark::Refresh() {
  if (!_image.Get()) _image = GetComponent<engine::Image>();
  engine::Image* image = _image.Get();
  if (!image) return;
  const bool lit = (engine::AudioListener::Volume() > 0.0f) == soundOn;
  if (image->Enabled() != lit) image->Enabled(lit);
}

}  // namespace Zephra
