// UIManager: the play button's binding; a panel the scene did not set is skipped.
#include "extras/ui_manager.h"

#include "engine/core/type_builder.h"

ENGINE_REGISTER_COMPONENT(UIManager);

void UIManager::Describe(engine::TypeBuilder<UIManager>& type) {
  type.Field("LevelPanel", &UIManager::LevelPanel).Operation("OnPlayButton", &UIManager::OnPlayButton);
}

void UIManager::OnPlayButton() {
  if (engine::SceneObject* panel = LevelPanel.Get()) panel->SetActive(true);
}
