// The draw sources' registry and the frame's list: canvases first, then the sources.
#include "engine/ui/ui_draw_source.h"

#include <algorithm>

#include "engine/ui/canvas_draw_builder.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {

std::vector<const UIDrawSource*>& UIDrawSource::Registered() {
  static std::vector<const UIDrawSource*> sources;
  return sources;
}

UIDrawSource::UIDrawSource() { Registered().push_back(this); }

UIDrawSource::~UIDrawSource() { std::erase(Registered(), this); }

void UIDrawSource::BuildFrame(UIDrawList& list, Vector2 screen) {
  list.Clear();
  CanvasDrawBuilder::Append(list);
  for (const UIDrawSource* source : Registered()) source->AppendDraws(list, screen);
}

}  // namespace engine
