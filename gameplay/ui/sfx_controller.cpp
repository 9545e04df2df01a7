// SfxController: layers each event's clip over whatever its source plays.
#include "gameplay/ui/sfx_controller.h"

#include "engine/core/type_builder.h"
#include "gameplay/failure/revive_permission_provider.h"
#include "gameplay/fuel/fuel_controller.h"

namespace Zephra {

// Sounds follow events only while this component is enabled: OnEnable attaches the handlers and
// OnDisable detaches them. Each handler just chooses a clip, and PlayOnce does the checking and
// playing for all of them. The static channels belong to other classes, so nothing here needs a
// reference to the fuel or revive objects.
ENGINE_REGISTER_COMPONENT(SfxController);

void SfxController::Describe(engine::TypeBuilder<SfxController>& type) {
  type.Field("audioSource", &SfxController::audioSource)
      .Field("lowFuelSound", &SfxController::lowFuelSound)
      .Field("levelFailSound", &SfxController::levelFailSound)
      .Field("userRevivedSound", &SfxController::userRevivedSound);
}

void SfxController::OnEnable() {
  if (!audioSource.Get()) {
    // Returning before the attaches keeps a component without a source off the channels. The
    // source is looked at again on the next enable, so one assigned later works after switching
    // the component back on.
    Enabled(false);
    return;
  }
  FuelController::OnFuelLowEvent.Attach<&SfxController::HandleFuelLow>(this);
  FuelController::OnFuelEmptyEvent.Attach<&SfxController::HandleFuelEmpty>(this);
  RevivePermissionProvider::OnReviveGranted.Attach<&SfxController::HandleRevive>(this);
}

void SfxController::OnDisable() {
  // Must mirror the attaches in OnEnable pair by pair, or a disabled component would go on playing
  // sounds.
  FuelController::OnFuelLowEvent.Detach<&SfxController::HandleFuelLow>(this);
  FuelController::OnFuelEmptyEvent.Detach<&SfxController::HandleFuelEmpty>(this);
  RevivePermissionProvider::OnReviveGranted.Detach<&SfxController::HandleRevive>(this);
}

void SfxController::HandleFuelLow() { PlayOnce(lowFuelSound.Get()); }

void SfxController::HandleFuelEmpty() { PlayOnce(levelFailSound.Get()); }

void SfxController::HandleRevive() { PlayOnce(userRevivedSound.Get()); }

void SfxController::PlayOnce(engine::AudioClip* clip) {
  // An empty clip is skipped silently; the source may have been destroyed since it was enabled.
  engine::AudioSource* source = audioSource.Get();
  if (clip && source) source->PlayOneShot(clip);
}

}  // namespace Zephra
