// TextAlpha: one text that AlphaFlashingText pulses, with its alpha range and pace.
#pragma once

#include "engine/core/object.h"
#include "engine/ui/text.h"

struct TextAlpha {
  engine::Ref<engine::Text> text;
  float minAlpha = 0.1f;
  float maxAlpha = 0.9f;
  float timerAlpha = 1.0f;  // divides game time: larger values pulse more slowly
};
