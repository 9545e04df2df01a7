// test: only a clear of the highest reached level moves progress on; older levels change nothing.
#include "extras/test.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/scene_manager.h"
#include "engine/core/type_builder.h"
#include "extras/level_manager.h"

ENGINE_REGISTER_COMPONENT(test);

void test::Describe(engine::TypeBuilder<test>& type) {
  type.Getter("CurrentScene", [](const test& t) { return t._currentScene; })
      .Operation("LevelClear", &test::LevelClear);
}

void test::OnStart() { _currentScene = engine::Prefs::GetInt(LevelManager::LEVEL_REACH_KEY, 1); }

void test::LevelClear() {
  const int activeIndex = engine::SceneManager::ActiveSceneIndex();
  if (_currentScene != activeIndex) return;
  engine::Prefs::SetInt(LevelManager::LEVEL_REACH_KEY, _currentScene + 1);
  // Written through at once: an unlocked level must survive the app being killed before it quits.
  engine::Prefs::Save();
  const int next = activeIndex + 1;
  const int sceneCount = engine::SceneManager::SceneCount();
  if (next >= sceneCount) {
    engine::Log::Error("test: level " + std::to_string(next) + " has no scene (the scene list holds " +
                       std::to_string(sceneCount) + "); staying in the current scene");
    return;
  }
  engine::SceneManager::LoadScene(next);
}
