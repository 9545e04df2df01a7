// LevelManager: level k is scene index k, so a button's number is both its label and its scene.
#include "extras/level_manager.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/ui/text.h"

// Builds a level menu from the children of its own object and loads scenes on request. On creation
// it reads the reached level from the preferences, then numbers, labels and locks the child
// buttons; Loadlevel runs later as a registered operation and checks its number against the scene
// list.
ENGINE_REGISTER_COMPONENT(LevelManager);

void LevelManager::Describe(engine::TypeBuilder<LevelManager>& type) {
  type.Field("LevelButtons", &LevelManager::LevelButtons).Operation("Loadlevel", &LevelManager::Loadlevel);
}

void LevelManager::OnCreate() {
  // With nothing stored the default of 1 opens the first level only. A stored 3 over five children
  // leaves 1 to 3 as the scene set them and disables 4 and 5.
  const int levelReach = engine::Prefs::GetInt(LEVEL_REACH_KEY, 1);
  const engine::Transform& panel = GetTransform();
  LevelButtons.assign(panel.ChildCount(), engine::Ref<engine::Button>());
  for (std::size_t i = 0; i < panel.ChildCount(); ++i) {
    engine::SceneObject& child = panel.Child(i)->Owner();
    const int level = static_cast<int>(i) + 1;
    auto* button = child.GetComponent<engine::Button>();
    if (!button) {
      engine::Log::Warning("LevelManager: level button \"" + child.Path() + "\" has no Button; skipped");
      // The slot stays empty but the number is used up, so later buttons keep the level of their
      // child position.
      continue;
    }
    LevelButtons[i] = button;
    engine::Transform* labelHolder = child.GetTransform().Child(0);
    auto* label = labelHolder ? labelHolder->Owner().GetComponent<engine::Text>() : nullptr;
    if (label) {
      label->text = std::to_string(level);
    } else {
      engine::Log::Warning("LevelManager: level button \"" + child.Path() +
                           "\" has no Text on its first child; left unlabelled");
    }
    // A missing label must not leave a level open that the player has not reached.
    if (level > levelReach) button->interactable = false;
  }
}

void LevelManager::Loadlevel(int Level) {
  const int sceneCount = engine::SceneManager::SceneCount();
  // With six scenes, 0 to 5 pass and 6 is refused.
  if (Level < 0 || Level >= sceneCount) {
    engine::Log::Error("LevelManager: level " + std::to_string(Level) +
                       " has no scene (the scene list holds " + std::to_string(sceneCount) +
                       "); staying in the current scene");
    return;
  }
  engine::SceneManager::LoadScene(Level);
}
