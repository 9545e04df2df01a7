// RestartLevelButton: reloads the running level from its start, leaving any pause behind.
#pragma once

#include "engine/core/component.h"

namespace Zephra {

class RestartLevelButton : public engine::Component {
  ENGINE_COMPONENT(RestartLevelButton)

 public:
  virtual void Restart();
};

}  // namespace Zephra
