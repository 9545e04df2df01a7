// Pointer bridge: every touch is its own pointer; the mouse is pointer -1 unless it plays a finger.
// A full-screen ad covers the game: presses go to the ad's own buttons and never reach the UI below,
// and keys and controller buttons reach nothing from the moment the ad is due until it has answered.
#include "engine/runtime/pointer_bridge.h"

#include "engine/ads/ad_overlay_layout.h"
#include "engine/ads/ads_system.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

// A press on the ad: its close or skip button when it lands on one.
void PressAd(AdsSystem& ads, Vector2 position) {
  const Vector2 screen = UISystem::ScreenSize();
  if (ads.ShowingInterstitial()) {
    if (AdOverlayLayout::InterstitialClose(screen.x, screen.y).Contains(position)) ads.CloseInterstitial();
    return;
  }
  if (AdOverlayLayout::RewardedSkip(screen.x, screen.y).Contains(position)) ads.Rewarded().Skip();
}

}  // namespace

void PointerBridge::ApplyInput() {
  AdsSystem* ads = AdsSystem::Current();
  // Keys held from the next frame's events on; this frame's have been applied already.
  if (InputSystem* input = InputSystem::Current()) input->HoldPresses(ads && ads->FullScreenAdShowingOrDue());
  UISystem* ui = UISystem::Current();
  if (!ui) return;
  const bool adShowing = ads && ads->FullScreenAdShowing();
  for (int i = 0; i < Input::TouchCount(); ++i) {
    const Touch t = Input::GetTouch(i);
    switch (t.phase) {
      case TouchPhase::Began:
        if (adShowing) {
          PressAd(*ads, t.position);
        } else {
          ui->PointerDown(t.fingerId, t.position);
        }
        break;
      case TouchPhase::Moved:
        if (!adShowing) ui->PointerMove(t.fingerId, t.position);
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        // Releases always pass, so nothing held before the ad stays pressed.
        ui->PointerUp(t.fingerId, t.position);
        break;
      case TouchPhase::Stationary:
        break;
    }
  }
  if (Input::MouseAsTouch()) return;  // the mouse already arrived as a finger
  const Vector2 mouse = Input::MousePosition();
  if (mouse != _lastMouse) {
    if (!adShowing) ui->PointerMove(UISystem::MOUSE_POINTER_ID, mouse);
    _lastMouse = mouse;
  }
  if (Input::GetMouseButtonDown(MouseButton::Left)) {
    if (adShowing) {
      PressAd(*ads, mouse);
    } else {
      ui->PointerDown(UISystem::MOUSE_POINTER_ID, mouse);
      _mouseDown = true;
    }
  }
  if (_mouseDown && Input::GetMouseButtonUp(MouseButton::Left)) {
    ui->PointerUp(UISystem::MOUSE_POINTER_ID, mouse);
    _mouseDown = false;
  }
}

void PointerBridge::SceneUnloading(Scene& /*scene*/) { _mouseDown = false; }

}  // namespace engine
