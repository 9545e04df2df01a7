// Toast: a short message that fades in, holds and fades out in real time.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Text;
class UIGroup;
}  // namespace engine

namespace Zephra {

// On a UI object with a UIGroup (its alpha is the toast's) and a Text somewhere under it. Real time,
// so a toast shown while the game slows or stops still comes and goes. A new message replaces the
// one showing and starts the hold again; it fades in from where the old one stood.
class Toast : public engine::Component {
  ENGINE_COMPONENT(Toast)

 public:
  float fadeSeconds = 0.25f;
  float holdSeconds = 1.6f;

  void Show(std::string_view message);
  // Bindable: shows the operation's argument.
  void ShowText(std::string message) { Show(message); }
  bool Showing() const { return _left > 0.0f; }
  std::string_view Message() const;

 protected:
  void OnEnable() override;
  void OnFrame() override;

 private:
  engine::UIGroup* Group();
  engine::Text* Label();

  engine::Ref<engine::UIGroup> _group;
  engine::Ref<engine::Text> _label;
  float _alpha = 0.0f;
  float _left = 0.0f;  // real seconds until the fade-out ends
};

}  // namespace Zephra
