// test: lives in a level scene and, when the level is cleared, unlocks and opens the next level.
#pragma once

#include "engine/core/component.h"

class test : public engine::Component {
  ENGINE_COMPONENT(test)

 public:
  // Bound in the level scene to whatever marks the level as cleared.
  void LevelClear();

 protected:
  void OnStart() override;

 private:
  int _currentScene = 1;  // "LevelReach" as it was when the scene started
};
