// Whatever puts UI into a frame's draw list besides the canvases (the ads' overlays): registered for its
// lifetime, so neither the UI that builds the list nor the renderer that draws it needs to know them.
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

  // Every registered source's draws, in the order they registered.
  static void AppendRegistered(UIDrawList& list, Vector2 screen);

 protected:
  UIDrawSource();
  virtual ~UIDrawSource();

 private:
  static std::vector<const UIDrawSource*>& Registered();
};

}  // namespace engine
