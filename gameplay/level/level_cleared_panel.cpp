// LevelClearedPanel: times the level from the first take-off, then shows and stores the result once.
#include "gameplay/level/level_cleared_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/type_builder.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_group.h"
#include "gameplay/level/game_progress_tracker.h"
#include "gameplay/level/take_off_publisher.h"
#include "gameplay/ui/fader.h"

namespace Zephra {

ENGINE_REGISTER_COMPONENT(LevelClearedPanel);

void LevelClearedPanel::Describe(engine::TypeBuilder<LevelClearedPanel>& type) {
  type.Field("panel", &LevelClearedPanel::panel)
      .Field("timeText", &LevelClearedPanel::timeText)
      .Field("bestText", &LevelClearedPanel::bestText)
      .Field("fadeSeconds", &LevelClearedPanel::fadeSeconds)
      .Property("Shown", &LevelClearedPanel::Shown)
      .Property("LevelSeconds", &LevelClearedPanel::LevelSeconds);
}

std::string LevelClearedPanel::FormatTime(float seconds) {
  if (!std::isfinite(seconds) || seconds < 0.0f) return "-:--.-";
  const long tenths = std::lround(static_cast<double>(seconds) * 10.0);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld.%ld", tenths / 600, (tenths / 10) % 60, tenths % 10);
  return text;
}

std::string LevelClearedPanel::BestTimeKey(int level) { return BEST_TIME_KEY + std::to_string(level); }

void LevelClearedPanel::OnEnable() {
  TakeOffPublisher::OnTakeOffEvent.Attach<&LevelClearedPanel::HandleTakeOff>(this);
}

void LevelClearedPanel::OnDisable() {
  TakeOffPublisher::OnTakeOffEvent.Detach<&LevelClearedPanel::HandleTakeOff>(this);
}

void LevelClearedPanel::OnStart() {
  engine::Scene* scene = engine::SceneManager::ActiveScene();
  _tracker = scene ? scene->FindObjectOfType<GameProgressTracker>() : nullptr;
  if (!_tracker.Get())
    engine::Log::Warning("LevelClearedPanel on '" + Owner().Path() + "': no GameProgressTracker");
  if (engine::UIGroup* group = panel.Get()) group->Alpha(0.0f);
}

// Resets put the aeroplane back on the deck and it takes off again: the clock keeps the first.
void LevelClearedPanel::HandleTakeOff() {
  if (_startedAt < 0.0f) _startedAt = engine::Time::GameTime();
}

void LevelClearedPanel::OnFrame() {
  const GameProgressTracker* tracker = _tracker.Get();
  if (!_shown && tracker && tracker->NumPickupsTotal() > 0 &&
      tracker->NumPickupsCollected() >= tracker->NumPickupsTotal()) {
    Show();
  }
}

void LevelClearedPanel::Show() {
  _shown = true;
  _levelSeconds = _startedAt < 0.0f ? engine::Time::GameTime() : engine::Time::GameTime() - _startedAt;
  // A scene from outside the list (a test level from a file) is no level to keep a best for.
  const int level = engine::SceneManager::ActiveSceneIndex();
  const std::string key = BestTimeKey(level);
  const bool kept = level >= 0;
  const bool hadBest = kept && engine::Prefs::HasKey(key);
  const float best = hadBest ? engine::Prefs::GetFloat(key, 0.0f) : 0.0f;
  const bool beaten = !hadBest || !(best > 0.0f) || _levelSeconds < best;
  if (beaten && kept) {
    engine::Prefs::SetFloat(key, _levelSeconds);
    engine::Prefs::Save();  // at once: the level is about to go
  }
  if (engine::Text* t = timeText.Get()) t->text = "Time " + FormatTime(_levelSeconds);
  if (engine::Text* t = bestText.Get()) {
    if (!kept) {
      t->text.clear();  // nothing was stored, so no best to speak of
    } else if (!beaten) {
      t->text = "Best " + FormatTime(best);
    } else if (hadBest && best > 0.0f) {
      t->text = "New best! (was " + FormatTime(best) + ")";
    } else {
      t->text = "Best time set";
    }
  }
  if (engine::UIGroup* group = panel.Get()) {
    group->Owner().SetActive(true);
    group->Alpha(0.0f);
    Fader::FadeAlpha(*this, *group, true, 1.0f / std::max(fadeSeconds, 1e-3f), nullptr);
  }
}

}  // namespace Zephra
