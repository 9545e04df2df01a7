// MenuInstructions: each frame, picks the words for the controls in use and mirrors the panel's visibility.
#include "gameplay/ui/menu_instructions.h"

#include "engine/core/type_builder.h"
#include "engine/input/input.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "gameplay/control/controls_prefs.h"

namespace Zephra {

// Each frame reads the input state, turns it into one mode, and chooses the main line and the hint
// from that mode. Both labels then go through the same step, which copies the words and the
// panel's visibility and alpha onto them. The panel is only read, so whatever fades it also fades
// the lines.
ENGINE_REGISTER_COMPONENT(MenuInstructions);

void MenuInstructions::Describe(engine::TypeBuilder<MenuInstructions>& type) {
  type.Field("panel", &MenuInstructions::panel)
      .Field("text", &MenuInstructions::text)
      .Field("hint", &MenuInstructions::hint)
      .Field("keysText", &MenuInstructions::keysText)
      .Field("mouseText", &MenuInstructions::mouseText)
      .Field("touchText", &MenuInstructions::touchText)
      .Field("tiltText", &MenuInstructions::tiltText)
      .Field("keysHint", &MenuInstructions::keysHint)
      .Field("touchHint", &MenuInstructions::touchHint);
}

// The order is the priority: with mouse steering enabled and a touch already seen, the answer is
// Touch, and tilt beats both.
MenuInstructions::Mode MenuInstructions::CurrentMode() const {
  if (ControlsPrefs::IsTiltEnabled()) return Mode::Tilt;
  if (_touchSeen) return Mode::Touch;
  if (ControlsPrefs::IsMouseEnabled()) return Mode::Mouse;
  return Mode::Keys;
}

void MenuInstructions::OnFrame() {
  // Set once and not cleared here, so the touch words stay after the finger lifts.
  if (engine::Input::MouseAsTouch() || engine::Input::TouchCount() > 0) _touchSeen = true;
  const Mode mode = CurrentMode();
  const std::string* words = &keysText;  // a mode without words of its own says what the keys do
  if (mode == Mode::Mouse) words = &mouseText;
  if (mode == Mode::Touch) words = &touchText;
  if (mode == Mode::Tilt) words = &tiltText;
  // Only the main line falls back: in Touch mode with an empty touchText it shows keysText, while
  // the hint is still touchHint.
  if (words->empty()) words = &keysText;
  const bool touchy = mode == Mode::Touch || mode == Mode::Tilt;

  const engine::Image* image = panel.Get();
  const bool shown = image && image->IsActiveAndEnabled();
  const float alpha = image ? image->GetRenderAlpha() : 0.0f;
  Follow(text.Get(), *words, shown, alpha);
  Follow(hint.Get(), touchy ? touchHint : keysHint, shown, alpha);
}

// Text and enabled flag are written only when they differ; alpha is written every frame.
void MenuInstructions::Follow(engine::Text* label, const std::string& words, bool shown, float alpha) {
  if (!label) return;
  if (label->text != words) label->text = words;
  if (label->Enabled() != shown) label->Enabled(shown);
  label->SetRenderAlpha(alpha);
}

}  // namespace Zephra
