// Shared set-up for the UI tests: a UI system, the screen size restored afterwards, elements placed in code.
#pragma once

#include <string>

#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_registration.h"
#include "engine/ui/ui_system.h"
#include "tests/support/engine_fixture.h"

namespace ui_test {

// Declared before the engine fixture so the system outlives the scene's teardown.
struct UiWorld {
  explicit UiWorld(engine::Vector2 screen = {1280.0f, 720.0f}) {
    engine::RegisterUiComponents();
    engine::UISystem::ScreenSize(screen);
  }
  ~UiWorld() { engine::UISystem::ScreenSize({1280.0f, 720.0f}); }
  engine::UISystem ui;
};

inline engine::SceneObject* MakeCanvas(engine::Scene& scene, const std::string& name = "Canvas") {
  engine::SceneObject* o = scene.CreateObject(name);
  o->AddComponent<engine::Canvas>();
  return o;
}

// An element at (x, y) with size (w, h) in canvas units, measured from its parent's lower-left corner.
inline engine::SceneObject* MakeElement(engine::Scene& scene, const std::string& name,
                                        engine::SceneObject* parent, float x, float y, float w, float h) {
  engine::SceneObject* o = scene.CreateObject(name, parent);
  auto* r = o->AddComponent<engine::RectTransform>();
  r->anchorMin = r->anchorMax = r->pivot = {0.0f, 0.0f};
  r->anchoredPosition = {x, y};
  r->sizeDelta = {w, h};
  return o;
}

}  // namespace ui_test
