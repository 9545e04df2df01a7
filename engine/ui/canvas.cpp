// Canvas scaling and the list of enabled canvases the UI system hit-tests.
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/type_builder.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {
// Keeps one shared list of enabled canvases and works out how many screen pixels a canvas unit
// covers. Canvases join the list on enable and leave it on disable. The scale is computed afresh
// at each call, so a new screen size needs no notification.
std::vector<Canvas*>& Registry() {
  static std::vector<Canvas*> canvases;
  return canvases;
}
}  // namespace

void Canvas::Describe(TypeBuilder<Canvas>& type) {
  type.Field("scaleMode", &Canvas::scaleMode)
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("sortOrder", &Canvas::sortOrder)
      .Getter("ScaleFactor", [](const Canvas& c) { return c.ScaleFactor(); });
}

float Canvas::ScaleFactor() const {
  if (scaleMode == CanvasScaleMode::ConstantPixelSize) return 1.0f;
  const Vector2 screen = UISystem::ScreenSize();
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
  // Blending the logarithms keeps the result symmetric: twice as wide and half as tall gives 1.
  const float logWidth = std::log2(screen.x / referenceResolution.x);
  const float logHeight = std::log2(screen.y / referenceResolution.y);
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // A 2560 x 720 screen against 1280 x 720 gives logarithms 1 and 0; a match of 0.5 yields 2^0.5,
  // about 1.41.
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Vector2 Canvas::SizeInCanvasUnits() const { return UISystem::ScreenSize() / ScaleFactor(); }

bool Canvas::IsRootCanvas() const {
  // The search starts at the parent, so this canvas is not taken for its own ancestor.
  SceneObject* parent = Owner().Parent();
  return !parent || !parent->GetComponentInParent<Canvas>();
}

const std::vector<Canvas*>& Canvas::EnabledCanvases() { return Registry(); }

void Canvas::RootsInPaintOrder(std::vector<Canvas*>& out) {
  out.clear();
  for (Canvas* c : Registry()) {
    if (c->IsActiveAndEnabled() && c->IsRootCanvas()) out.push_back(c);
  }
  // Insertion sort: stable and, unlike std::stable_sort, without a scratch buffer per frame.
  for (std::size_t i = 1; i < out.size(); ++i) {
    for (std::size_t j = i; j > 0 && out[j - 1]->sortOrder > out[j]->sortOrder; --j) {
      std::swap(out[j - 1], out[j]);
    }
  }
}

void Canvas::OnEnable() {
  auto& canvases = Registry();
  if (canvases.capacity() == 0) canvases.reserve(8);
  canvases.push_back(this);
}

// Erasing keeps the others in order, which settles ties between equal sort orders.
void Canvas::OnDisable() { std::erase(Registry(), this); }

}  // namespace engine
