// Toast: alpha follows a real-time envelope: up to 1 over fadeSeconds, held, and down at the end.
#include "gameplay/ui/toast.h"

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_builder.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_group.h"

namespace Zephra {

// Showing a message sets the label and a countdown, and each frame turns the time left into a
// target alpha for the group. The alpha climbs to that target in steps but follows it straight
// down. Group and label are looked up on first use and again if their reference becomes empty.
ENGINE_REGISTER_COMPONENT(Toast);

void Toast::Describe(engine::TypeBuilder<Toast>& type) {
  type.Field("fadeSeconds", &Toast::fadeSeconds)
      .Field("holdSeconds", &Toast::holdSeconds)
      .Operation("ShowText", &Toast::ShowText)
      .Property("Showing", &Toast::Showing);
}

engine::UIGroup* Toast::Group() {
  if (!_group.Get()) _group = GetComponent<engine::UIGroup>();
  return _group.Get();
}

engine::Text* Toast::Label() {
  if (!_label.Get()) {
    const std::vector<engine::Text*> labels = Owner().GetComponentsInChildren<engine::Text>(true);
    if (!labels.empty()) _label = labels.front();
  }
  return _label.Get();
}

// Reads only the cached label, so the result is empty until Label() has found one.
std::string_view Toast::Message() const {
  const engine::Text* label = _label.Get();
  return label ? std::string_view(label->text) : std::string_view();
}

void Toast::OnEnable() {
  if (engine::UIGroup* group = Group()) group->Alpha(_alpha);
  if (!Group() || !Label()) {
    engine::Log::Warning("Toast on '" + Owner().Path() + "' needs a UIGroup and a Text under it");
  }
}

void Toast::Show(std::string_view message) {
  if (engine::Text* label = Label()) {
    if (label->text != message) label->text.assign(message);
  }
  // Negative settings count as zero; the defaults give 1.6 + 2 x 0.25 = 2.1 seconds.
  _left = std::max(0.0f, holdSeconds) + 2.0f * std::max(0.0f, fadeSeconds);
}

void Toast::OnFrame() {
  const float dt = engine::Time::UnscaledDeltaTime();
  if (_left > 0.0f) _left = std::max(0.0f, _left - dt);
  // The floor keeps the divisions below valid when fadeSeconds is zero or negative.
  const float fade = std::max(fadeSeconds, 1e-3f);
  // Up while there is time to hold and fade out, down over the last fade.
  const float wanted = _left > fade ? 1.0f : _left / fade;
  const float step = dt / fade;
  // With fade 0.25, a 0.05 s frame raises alpha by at most 0.2, while 0.1 s left sets the target
  // to 0.4.
  _alpha = wanted > _alpha ? std::min(wanted, _alpha + step) : wanted;
  if (engine::UIGroup* group = Group()) {
    if (group->Alpha() != _alpha) group->Alpha(_alpha);
  }
}

}  // namespace Zephra
