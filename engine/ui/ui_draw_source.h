// Whatever puts UI into a frame's draw list besides the canvases (the ads' overlays): registered for its
// lifetime, so the renderer that draws the list needs to know none of them.
#pragma once

#include <vector>

#include "engine/core/math_types.h"

namespace engine {

class UIDrawList;

class UIDrawSource {
 public:
  UIDrawSource(const UIDrawSource&) = delete;
  UIDrawSource& operator=(const UIDrawSource&) = delete;

  // Appends this source's shapes and text for a screen of screen.x by screen.y pixels.
  virtual void AppendDraws(UIDrawList& list, Vector2 screen) const = 0;

  // The frame's whole UI, refilled: the root canvases by sortOrder (among equals in the order they were
  // enabled), each depth first (a parent under its children, earlier siblings under later ones), then
  // every registered source in the order they registered.
  static void BuildFrame(UIDrawList& list, Vector2 screen);

 protected:
  UIDrawSource();
  virtual ~UIDrawSource();

 private:
  static std::vector<const UIDrawSource*>& Registered();
};

}  // namespace engine
