// LevelClearedPanel: the moment after the last sphere, with the time the level took and the best so far.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Text;
class UIGroup;
}  // namespace engine

namespace Zephra {

class GameProgressTracker;

// On the level object. The clock runs in game time from the first take-off (pauses and the deck roll
// do not count) to the frame the tracker counts the last sphere; the panel then fades in with the UI
// groups' real-time fade, over the slow motion that ends the level. The best time per level is kept
// in the preferences under "LevelBestTime<N>" (N the level's scene index, as "LevelReach" counts), in
// seconds, written at once when beaten or first set; a scene from outside the list keeps and shows none.
class LevelClearedPanel : public engine::Component {
  ENGINE_COMPONENT(LevelClearedPanel)

 public:
  static constexpr const char* BEST_TIME_KEY = "LevelBestTime";

  engine::Ref<engine::UIGroup> panel;
  engine::Ref<engine::Text> timeText;
  engine::Ref<engine::Text> bestText;
  float fadeSeconds = 0.4f;

  bool Shown() const { return _shown; }
  float LevelSeconds() const { return _levelSeconds; }
  // "1:05.3"; negative or not finite gives "-:--.-".
  static std::string FormatTime(float seconds);
  static std::string BestTimeKey(int level);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void OnFrame() override;

 private:
  void HandleTakeOff();
  void Show();

  engine::Ref<GameProgressTracker> _tracker;
  float _startedAt = -1.0f;
  float _levelSeconds = 0.0f;
  bool _shown = false;
};

}  // namespace Zephra
