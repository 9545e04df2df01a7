// The root of a screen-space UI: reference resolution, scaling to the real screen, draw and hit order.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math_types.h"

namespace engine {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

template <class E>
struct EnumNames;
template <>
struct EnumNames<CanvasScaleMode> {
  static constexpr std::array<std::pair<CanvasScaleMode, const char*>, 2> values{{
      {CanvasScaleMode::ConstantPixelSize, "ConstantPixelSize"},
      {CanvasScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"},
  }};
};

// A root canvas fills the whole screen whatever its own rect says; its children are laid out in
// canvas units (reference-resolution pixels), which are screen pixels divided by ScaleFactor().
// A canvas under another canvas is laid out like any other element and takes part in its parent's order.
class Canvas : public Component {
  ENGINE_COMPONENT(Canvas)

 public:
  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution{1280.0f, 720.0f};
  // 0 follows the width ratio, 1 the height ratio, in between a geometric blend of the two.
  float matchWidthOrHeight = 0.5f;
  // Higher orders are drawn over lower ones and get the pointer first.
  int sortOrder = 0;

  // Screen pixels per canvas unit, from UISystem::ScreenSize().
  float ScaleFactor() const;
  // The canvas's own rectangle in canvas units: (0, 0) to the screen size over the scale factor.
  Vector2 SizeInCanvasUnits() const;
  bool IsRootCanvas() const;

  // Enabled canvases, in the order they were enabled (the later on top among equal sort orders).
  static const std::vector<Canvas*>& EnabledCanvases();
  // The enabled root canvases in painting order (by sortOrder, among equals in the order they were
  // enabled), so the pointer goes to them back to front. Refills `out`, keeping its capacity.
  static void RootsInPaintOrder(std::vector<Canvas*>& out);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
