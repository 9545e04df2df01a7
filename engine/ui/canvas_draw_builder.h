// Turns the enabled root canvases into draw commands: each element's image and text where layout, its
// scale and its turn (carried down from its ancestors) put them, tinted by the selectable that targets it.
#pragma once

namespace engine {

class UIDrawList;

class CanvasDrawBuilder {
 public:
  // Root canvases by sortOrder (among equals in the order they were enabled), each depth first.
  static void Append(UIDrawList& list);
};

}  // namespace engine
