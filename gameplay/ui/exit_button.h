// ExitButton: quits the application.
#pragma once

#include "engine/core/component.h"

class ExitButton : public engine::Component {
  ENGINE_COMPONENT(ExitButton)

 public:
  virtual void Activate();
};
