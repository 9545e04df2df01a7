// Where the offline ads draw on screen: shared by the renderer that draws them and the pointer routing
// that lets a tap close them, so the two can never disagree.
#pragma once

#include "engine/ads/ad_position.h"
#include "engine/ads/ad_size.h"
#include "engine/geometry/ui_rect.h"

namespace engine {

class AdOverlayLayout {
 public:
  // Screen pixels, origin bottom-left, for a screen of width × height pixels.
  static float Density(float height);
  static UIRect Banner(float width, float height, AdSize size, AdPosition position);
  static UIRect InterstitialClose(float width, float height);  // the "X" in the top-right corner
  static UIRect RewardedSkip(float width, float height);       // "Skip" at the bottom right
  static float ButtonSize(float height);

 private:
  static constexpr float REFERENCE_HEIGHT = 720.0f;  // banner sizes are in dp at this screen height
  static constexpr float BUTTON = 48.0f;
};

}  // namespace engine
