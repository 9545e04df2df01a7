// LevelManager: labels the level buttons, locks those above the reached level, and loads a level by number.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"

class LevelManager : public engine::Component {
  ENGINE_COMPONENT(LevelManager)

 public:
  static constexpr const char* LEVEL_REACH_KEY = "LevelReach";

  // One slot per child of this object, in child order; rebuilt before the first frame. A child
  // without a button leaves its slot empty.
  std::vector<engine::Ref<engine::Button>> LevelButtons;

  // Loads the scene whose scene index is the level number (bound per button in the scene).
  void Loadlevel(int Level);

 protected:
  void OnCreate() override;
};
