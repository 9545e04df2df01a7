// Pointer input for the UI: hit-tests the canvases and sends down, up, click and drag to the elements.
#pragma once

#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"

namespace engine {

class Canvas;
class Component;
class SceneObject;
class Selectable;
class UIDrawList;

// The input layer (or a script) feeds pointer events in screen pixels, origin bottom-left, y up.
// Hit order: canvases by sortOrder (higher first; among equals the one enabled later); inside a
// canvas later siblings before earlier ones and children before their parent. A hit needs an
// active and enabled Graphic with raycastTarget whose rectangle holds the point; a subtree under an
// enabled UIGroup that does not block raycasts is passed through. The event goes to the first
// active and enabled component that takes it on the hit object or its parents (so a button's
// label passes the tap to the button). Up and drag go to the receivers found when the pointer went
// down, wherever it is by then; a click needs the up over the same click receiver as the down.
// Each pointer id is tracked on its own, so any number of touches work at once.
class UISystem : public EngineSystem {
 public:
  static constexpr int MOUSE_POINTER_ID = -1;

  UISystem();
  ~UISystem() override;
  UISystem(const UISystem&) = delete;
  UISystem& operator=(const UISystem&) = delete;

  // The most recently constructed live instance, or null.
  static UISystem* Current();

  // The screen in pixels, set by the platform (1280x720 until it does); sizes below 1 are refused.
  static Vector2 ScreenSize();
  static void ScreenSize(Vector2 size);

  // The frame's whole UI for a screen of screen.x by screen.y pixels, refilled: the root canvases by
  // sortOrder (among equals in the order they were enabled), each depth first (a parent under its
  // children, earlier siblings under later ones), then every registered UIDrawSource in the order they
  // registered. The renderer is handed this and draws it as it stands.
  static void BuildFrame(UIDrawList& list, Vector2 screen);

  // A down for a pointer that is already down first releases it where it is now.
  void PointerDown(int pointerId, Vector2 screenPosition);
  void PointerMove(int pointerId, Vector2 screenPosition);
  // A touch (any id but the mouse's) is forgotten after its up; the mouse keeps hovering.
  void PointerUp(int pointerId, Vector2 screenPosition);
  // Down and up at one place: what the scenario script's click does.
  void Tap(int pointerId, Vector2 screenPosition);

  bool IsPointerDown(int pointerId) const;
  // The object whose graphic is hit top-most at this point, or null.
  SceneObject* Raycast(Vector2 screenPosition) const;

  void SceneUnloading(Scene& scene) override;

 private:
  struct Pointer {
    int id = 0;
    bool down = false;
    Vector2 position{0.0f};
    Vector2 pressPosition{0.0f};
    Ref<Component> downReceiver;
    Ref<Component> upReceiver;
    Ref<Component> clickReceiver;
    Ref<Component> dragReceiver;
    Ref<Selectable> hovered;
  };

  Pointer& Get(int pointerId);
  Pointer* Find(int pointerId);
  const Pointer* Find(int pointerId) const;
  void Forget(int pointerId);
  void Hover(int pointerId, SceneObject* hit);

  std::vector<Pointer> _pointers;
  mutable std::vector<Canvas*> _order;
  UISystem* _previous = nullptr;
};

}  // namespace engine
