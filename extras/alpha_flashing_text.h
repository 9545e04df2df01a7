// AlphaFlashingText: pulses the alpha of a list of texts, each keeping its own red, green and blue.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "extras/text_alpha.h"

class AlphaFlashingText : public engine::Component {
  ENGINE_COMPONENT(AlphaFlashingText)

 public:
  std::vector<TextAlpha> textList;
  // Link texts kept with the component; nothing reads them.
  std::string HelpURL = "Help";
  std::string ReportAProblem = "Report a problem";
  std::string Patrons = "Patrons";

 protected:
  void OnCreate() override;
  void OnLateFrame() override;

 private:
  std::vector<engine::Color> _currentColor;          // each text's colour at creation
  std::vector<engine::Ref<engine::Text>> _thisText;  // empty where an entry names no text
  std::vector<float> _chAlpha;
  int _textCount = 0;
};
