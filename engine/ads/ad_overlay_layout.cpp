// Ad overlay geometry: banners anchored by position, the interstitial's close and the rewarded skip.
#include "engine/ads/ad_overlay_layout.h"

#include <algorithm>

namespace engine {

// Screens up to 720 pixels high stay at density 1, so ads never shrink below their nominal size; a
// height of 1080 gives 1.5.
float AdOverlayLayout::Density(float height) { return std::max(1.0f, height / REFERENCE_HEIGHT); }

float AdOverlayLayout::ButtonSize(float height) { return BUTTON * Density(height); }

UIRect AdOverlayLayout::Banner(float width, float height, AdSize size, AdPosition position) {
  const float density = Density(height);
  // Width and height are capped separately, so a banner too wide for the screen loses its
  // proportions rather than running off the edge.
  const float bw = std::min(width, static_cast<float>(size.width) * density);
  const float bh = std::min(height, static_cast<float>(size.height) * density);
  // Starts centred on both axes; each case overrides only the axis it anchors, with y growing
  // upwards.
  float x = (width - bw) * 0.5f, y = (height - bh) * 0.5f;
  switch (position) {
    case AdPosition::Top:
      y = height - bh;
      break;
    case AdPosition::Bottom:
      y = 0.0f;
      break;
    case AdPosition::TopLeft:
      x = 0.0f;
      y = height - bh;
      break;
    case AdPosition::TopRight:
      x = width - bw;
      y = height - bh;
      break;
    case AdPosition::BottomLeft:
      x = 0.0f;
      y = 0.0f;
      break;
    case AdPosition::BottomRight:
      x = width - bw;
      y = 0.0f;
      break;
    case AdPosition::Center:
      break;
  }
  return {x, y, bw, bh};
}

UIRect AdOverlayLayout::InterstitialClose(float width, float height) {
  const float b = ButtonSize(height);
  // The factor 1.25 leaves a quarter-button margin: at height 720 the 48-pixel button ends 12
  // pixels from both edges.
  return {width - b * 1.25f, height - b * 1.25f, b, b};
}

UIRect AdOverlayLayout::RewardedSkip(float width, float height) {
  const float b = ButtonSize(height);
  return {width - b * 3.5f, b * 0.5f, b * 3.0f, b};
}

}  // namespace engine
