// SoundStateMark: lights the mark of the sound button whose setting is the one in force.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Image;
}

namespace Zephra {

// On a mark image on SOUND ON (soundOn true) or SOUND OFF (false): the image shows while the
// listener's volume says that choice holds, so the pause panel shows which of the two is active.
class SoundStateMark : public engine::Component {
  ENGINE_COMPONENT(SoundStateMark)

 public:
  bool soundOn = true;

 protected:
  void OnEnable() override { Refresh(); }
  void OnFrame() override { Refresh(); }

 private:
  void Refresh();

  engine::Ref<engine::Image> _image;  // looked up once, not every frame
};

}  // namespace Zephra
