// MenuInstructions: the main menu's how-to-play lines, worded for the input in use and shown with their
// panel.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Zephra {

// The menu fades the instructions panel (an Image) in once PLAY answers; the lines on it are Texts of
// their own, which would otherwise show from the first frame and promise a PLAY that does nothing
// yet. So they follow the panel: drawn only while it is, at its faded alpha. Their words follow the
// controls setting: tilt steering, the touch joystick (once a finger or the touch-mouse is seen),
// mouse steering, or the keys.
class MenuInstructions : public engine::Component {
  ENGINE_COMPONENT(MenuInstructions)

 public:
  enum class Mode { Keys, Mouse, Touch, Tilt };

  engine::Ref<engine::Image> panel;
  engine::Ref<engine::Text> text;
  engine::Ref<engine::Text> hint;
  std::string keysText;
  std::string mouseText;
  std::string touchText;
  std::string tiltText;
  std::string keysHint;   // keys and mouse
  std::string touchHint;  // touch and tilt

  Mode CurrentMode() const;

 protected:
  void OnFrame() override;

 private:
  void Follow(engine::Text* label, const std::string& words, bool shown, float alpha);

  bool _touchSeen = false;
};

}  // namespace Zephra
