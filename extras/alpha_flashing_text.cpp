// AlphaFlashingText: alpha follows a triangle wave of game time, so the pulse holds while paused.
#include "extras/alpha_flashing_text.h"

#include <algorithm>

#include "engine/core/mathf.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_builder.h"
#include "extras/text_alpha_codec.h"

ENGINE_REGISTER_COMPONENT(AlphaFlashingText);

void AlphaFlashingText::Describe(engine::TypeBuilder<AlphaFlashingText>& type) {
  type.Field("textList", &AlphaFlashingText::textList)
      .Field("HelpURL", &AlphaFlashingText::HelpURL)
      .Field("ReportAProblem", &AlphaFlashingText::ReportAProblem)
      .Field("Patrons", &AlphaFlashingText::Patrons);
}

void AlphaFlashingText::OnCreate() {
  _textCount = static_cast<int>(textList.size());
  _currentColor.assign(textList.size(), engine::Color::White());
  _thisText.assign(textList.size(), engine::Ref<engine::Text>());
  _chAlpha.assign(textList.size(), 0.0f);
  for (std::size_t i = 0; i < textList.size(); ++i) {
    // An entry the scene left empty is skipped every frame rather than read through.
    engine::Text* entry = textList[i].text.Get();
    engine::Text* text = entry ? entry->Owner().GetComponent<engine::Text>() : nullptr;
    if (!text) continue;
    _thisText[i] = text;
    _currentColor[i] = text->color;
  }
}

void AlphaFlashingText::OnLateFrame() {
  const float t = engine::Time::GameTime();
  // The arrays were sized on creation; a list grown since then is read no further than they reach.
  const std::size_t count = std::min(static_cast<std::size_t>(_textCount), textList.size());
  for (std::size_t i = 0; i < count; ++i) {
    const TextAlpha& entry = textList[i];
    // Mathf::PingPong is the triangle wave: 0 up to the span at one unit per second, then back down.
    _chAlpha[i] =
        entry.minAlpha + engine::Mathf::PingPong(t / entry.timerAlpha, entry.maxAlpha - entry.minAlpha);
    if (engine::Text* text = _thisText[i].Get()) {
      const engine::Color& own = _currentColor[i];
      text->color = engine::Color{own.r, own.g, own.b, engine::Mathf::Clamp01(_chAlpha[i])};
    }
  }
}
