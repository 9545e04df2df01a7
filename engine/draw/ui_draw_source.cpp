// The draw sources' registry.
#include "engine/draw/ui_draw_source.h"

#include <algorithm>

namespace engine {

// Sources join one shared list on construction and leave it on destruction; the function-local
// static is built on first use, before any source is added.
std::vector<const UIDrawSource*>& UIDrawSource::Registered() {
  static std::vector<const UIDrawSource*> sources;
  return sources;
}

UIDrawSource::UIDrawSource() { Registered().push_back(this); }

UIDrawSource::~UIDrawSource() { std::erase(Registered(), this); }

void UIDrawSource::AppendRegistered(UIDrawList& list, Vector2 screen) {
  // AppendDraws must not create or destroy sources, which would invalidate this loop's iterators.
  for (const UIDrawSource* source : Registered()) source->AppendDraws(list, screen);
}

}  // namespace engine
