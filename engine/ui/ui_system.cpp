// Pointer routing: the hit test over the canvases and the per-pointer press, drag and click state.
#include "engine/ui/ui_system.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/draw/ui_draw_list.h"
#include "engine/draw/ui_draw_source.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_draw_builder.h"
#include "engine/ui/graphic.h"
#include "engine/ui/i_drag_handler.h"
#include "engine/ui/i_pointer_click_handler.h"
#include "engine/ui/i_pointer_down_handler.h"
#include "engine/ui/i_pointer_up_handler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_group.h"

namespace engine {
namespace {

// Head of a chain linked through each instance's _previous. The destructor puts _previous back
// unconditionally, so nested instances have to go in reverse order of construction.
UISystem* g_current = nullptr;
Vector2 g_screenSize{1280.0f, 720.0f};

// The receiver of an event: the first live component taking it, on the object or up its parents.
template <class H>
Component* FindReceiver(SceneObject* from) {
  // A disabled or inactive taker does not end the search; the next one, on this object or higher,
  // gets the event. A null start gives null.
  for (SceneObject* o = from; o; o = o->Parent()) {
    for (const auto& c : o->Components()) {
      if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c.get())) return c.get();
    }
  }
  return nullptr;
}

// Checks a stored receiver again at delivery, since a handler that ran after the lookup may have
// disabled it or hidden its object.
template <class H>
H* Live(const Ref<Component>& receiver) {
  Component* c = receiver.Get();
  return c && c->IsActiveAndEnabled() ? dynamic_cast<H*>(c) : nullptr;
}

bool CatchesPointer(const SceneObject& o, Vector2 p) {
  for (const auto& c : o.Components()) {
    const auto* g = dynamic_cast<const Graphic*>(c.get());
    // The rectangle belongs to the object, not the graphic, so the first eligible graphic settles
    // the answer for all of them.
    if (g && g->raycastTarget && g->IsActiveAndEnabled()) return RectTransform::ScreenRectOf(o).Contains(p);
  }
  return false;
}

// Returning null early drops the whole subtree. Children are tried before the object's own
// rectangle is looked at, so a child that sticks out of its parent can still be hit there.
SceneObject* HitIn(SceneObject& o, Vector2 p) {
  if (!o.ActiveInHierarchy() || o.IsDestroyed()) return nullptr;
  for (const auto& c : o.Components()) {
    // Only blocksRaycasts matters here. A group that is merely not interactable still catches the
    // pointer and so shields what lies behind it.
    if (const auto* g = dynamic_cast<const UIGroup*>(c.get()); g && g->Enabled() && !g->blocksRaycasts)
      return nullptr;
    if (const auto* k = dynamic_cast<const Canvas*>(c.get()); k && !k->Enabled()) return nullptr;
  }
  const auto& children = o.GetTransform().Children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (SceneObject* hit = HitIn((*it)->Owner(), p)) return hit;
  }
  return CatchesPointer(o, p) ? &o : nullptr;
}

}  // namespace

UISystem::UISystem() : _previous(g_current) {
  g_current = this;
  _pointers.reserve(16);
  _order.reserve(8);
}

UISystem::~UISystem() { g_current = _previous; }

UISystem* UISystem::Current() { return g_current; }

Vector2 UISystem::ScreenSize() { return g_screenSize; }

void UISystem::ScreenSize(Vector2 size) {
  // Written as a negated "at least 1" so that NaN, which fails every ordered comparison, is
  // refused too; isfinite then catches infinity. A refused size leaves the previous one in force.
  if (!(size.x >= 1.0f && size.y >= 1.0f) || !std::isfinite(size.x) || !std::isfinite(size.y)) {
    Log::Warning("UI screen size " + std::to_string(size.x) + "x" + std::to_string(size.y) + " refused");
    return;
  }
  g_screenSize = size;
}

void UISystem::BuildFrame(UIDrawList& list, Vector2 screen) {
  list.Clear();
  CanvasDrawBuilder::Append(list);
  UIDrawSource::AppendRegistered(list, screen);
}

SceneObject* UISystem::Raycast(Vector2 screenPosition) const {
  // Top-most first: the painting order backwards.
  Canvas::RootsInPaintOrder(_order);
  // _order is scratch storage kept between calls to reuse its memory, which is why it is mutable
  // in this const method.
  for (auto it = _order.rbegin(); it != _order.rend(); ++it) {
    if (SceneObject* hit = HitIn((*it)->Owner(), screenPosition)) return hit;
  }
  return nullptr;
}

UISystem::Pointer* UISystem::Find(int pointerId) {
  for (Pointer& p : _pointers) {
    if (p.id == pointerId) return &p;
  }
  return nullptr;
}

const UISystem::Pointer* UISystem::Find(int pointerId) const {
  for (const Pointer& p : _pointers) {
    if (p.id == pointerId) return &p;
  }
  return nullptr;
}

// The reference holds only until _pointers next grows or shrinks, as another Get or a Forget can
// move the records.
UISystem::Pointer& UISystem::Get(int pointerId) {
  if (Pointer* p = Find(pointerId)) return *p;
  Pointer fresh;
  fresh.id = pointerId;
  _pointers.push_back(fresh);
  return _pointers.back();
}

void UISystem::Forget(int pointerId) {
  std::erase_if(_pointers, [pointerId](const Pointer& p) { return p.id == pointerId; });
}

bool UISystem::IsPointerDown(int pointerId) const {
  const Pointer* p = Find(pointerId);
  return p && p->down;
}

// Each Selectable counts the pointers over it: two touches on one button make _hovers 2, and
// lifting one leaves 1. The pointer's record must still exist, and a null hit ends its hover.
void UISystem::Hover(int pointerId, SceneObject* hit) {
  Pointer* p = Find(pointerId);
  if (!p) return;
  auto* now = static_cast<Selectable*>(FindReceiver<Selectable>(hit));
  Selectable* before = p->hovered.Get();
  if (now == before) return;
  if (before && before->_hovers > 0) --before->_hovers;
  if (now) ++now->_hovers;
  p->hovered = now;
}

// Handlers may feed further pointer events, so nothing below holds a Pointer& across a handler call.
void UISystem::PointerDown(int pointerId, Vector2 screenPosition) {
  // The release runs handlers and, for a touch, erases the record, so the hit test and lookups for
  // the new press come after it.
  if (IsPointerDown(pointerId)) PointerUp(pointerId, Get(pointerId).position);
  SceneObject* hit = Raycast(screenPosition);
  // Asked before Get creates the record. A fresh record sits at (0, 0), so a first event at (300,
  // 200) would otherwise report a delta of (300, 200).
  const bool known = Find(pointerId) != nullptr;
  Pointer& p = Get(pointerId);
  const PointerEventData data{pointerId, screenPosition, screenPosition,
                              known ? screenPosition - p.position : Vector2(0.0f)};
  p.down = true;
  p.position = screenPosition;
  p.pressPosition = screenPosition;
  // The four lookups are independent and may end on different objects, for example a down taken by
  // a child and a click by its parent.
  p.downReceiver = FindReceiver<IPointerDownHandler>(hit);
  p.upReceiver = FindReceiver<IPointerUpHandler>(hit);
  p.clickReceiver = FindReceiver<IPointerClickHandler>(hit);
  p.dragReceiver = FindReceiver<IDragHandler>(hit);
  const Ref<Component> receiver = p.downReceiver;
  Hover(pointerId, hit);
  if (auto* h = Live<IPointerDownHandler>(receiver)) h->OnPointerDown(data);
}

void UISystem::PointerMove(int pointerId, Vector2 screenPosition) {
  SceneObject* hit = Raycast(screenPosition);
  const bool known = Find(pointerId) != nullptr;
  Pointer& p = Get(pointerId);
  const PointerEventData data{pointerId, screenPosition, p.pressPosition,
                              known ? screenPosition - p.position : Vector2(0.0f)};
  p.position = screenPosition;
  // There is no distance threshold: any non-zero movement while down is a drag, and it does not
  // cancel the click that may follow.
  const bool dragging = p.down && data.delta != Vector2(0.0f);
  const Ref<Component> receiver = p.dragReceiver;
  Hover(pointerId, hit);
  if (!dragging) return;
  if (auto* h = Live<IDragHandler>(receiver)) h->OnDrag(data);
}

void UISystem::PointerUp(int pointerId, Vector2 screenPosition) {
  Pointer* p = Find(pointerId);
  // An up without a matching down is ignored, including one whose press was dropped when the scene
  // unloaded.
  if (!p || !p->down) return;
  SceneObject* hit = Raycast(screenPosition);
  // Everything the handlers need is copied out here, because the record is reset below and a
  // touch's is erased.
  const PointerEventData data{pointerId, screenPosition, p->pressPosition, screenPosition - p->position};
  const Ref<Component> upReceiver = p->upReceiver;
  const Ref<Component> pressedClick = p->clickReceiver;
  Component* clickHere = FindReceiver<IPointerClickHandler>(hit);
  // The press is cleared before any handler runs, so a handler that asks IsPointerDown or feeds a
  // new down for this id finds the pointer released.
  p->down = false;
  p->position = screenPosition;
  p->downReceiver.Reset();
  p->upReceiver.Reset();
  p->clickReceiver.Reset();
  p->dragReceiver.Reset();
  if (pointerId == MOUSE_POINTER_ID) {
    Hover(pointerId, hit);
  } else {
    // Hover looks the record up by id, so it has to run before Forget or the control's hover count
    // would stay raised.
    Hover(pointerId, nullptr);
    Forget(pointerId);
  }
  if (auto* h = Live<IPointerUpHandler>(upReceiver)) h->OnPointerUp(data);
  // The up goes out before the click. The up handler may disable the click receiver, hence the
  // second Live check.
  if (clickHere && clickHere == pressedClick.Get()) {
    if (auto* h = Live<IPointerClickHandler>(pressedClick)) h->OnPointerClick(data);
  }
}

void UISystem::Tap(int pointerId, Vector2 screenPosition) {
  PointerDown(pointerId, screenPosition);
  PointerUp(pointerId, screenPosition);
}

// Drops presses and hovers without sending ups or lowering hover counts.
void UISystem::SceneUnloading(Scene&) { _pointers.clear(); }

}  // namespace engine
