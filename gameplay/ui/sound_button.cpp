// SoundButton: the listener volume is process-wide, so the choice lasts across scene loads.
#include "gameplay/ui/sound_button.h"

#include "engine/audio/audio_listener.h"
#include "engine/core/type_builder.h"

namespace Zephra {

ENGINE_REGISTER_COMPONENT(SoundButton);

void SoundButton::Describe(engine::TypeBuilder<SoundButton>& type) {
  type.Operation("TurnOff", &SoundButton::TurnOff).Operation("TurnOn", &SoundButton::TurnOn);
}

void SoundButton::TurnOff() { engine::AudioListener::Volume(0.0f); }

void SoundButton::TurnOn() { engine::AudioListener::Volume(1.0f); }

}  // namespace Zephra
