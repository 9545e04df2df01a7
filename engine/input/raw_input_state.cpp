// Applying device events to the frame's input state, and the phone-like progression of touch phases.
#include "engine/input/raw_input_state.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

// Folds a stream of device events into state that stays readable for a whole frame. BeginFrame
// must run before the frame's events, because it clears the downs, ups and deltas that they then
// build up. Apply takes each event past the process-wide filter, the press hold and the listener,
// and ApplyEvent then changes the state. Keys, mouse buttons and controller buttons share the
// Buttons logic, while real fingers and the mouse finger share ApplyTouch. The touch limit counts
// records, including those ending in this frame.
constexpr int MAX_TOUCHES = 16;

bool IsEnd(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }

// A negative enumerator value turns into a huge index, so the callers' single upper-bound check
// rejects it too.
template <class E>
std::size_t Index(E e) {
  return static_cast<std::size_t>(e);
}

// A local static is built on first use, so a hook can be set even while other globals are still
// being initialised.
RawInputState::EventFilter& Filter() {
  static RawInputState::EventFilter filter;
  return filter;
}

RawInputState::EventListener& Listener() {
  static RawInputState::EventListener listener;
  return listener;
}

}  // namespace

void RawInputState::SetEventFilter(EventFilter filter) { Filter() = std::move(filter); }
void RawInputState::SetEventListener(EventListener listener) { Listener() = std::move(listener); }

template <std::size_t N>
void RawInputState::Buttons<N>::Press(std::size_t i) {
  if (i >= N || held[i]) return;  // key repeat from the platform is not a new press
  held[i] = true;
  down[i] = true;
}

template <std::size_t N>
void RawInputState::Buttons<N>::Release(std::size_t i) {
  // A release with no press behind it, such as one whose press was held back, gives no "up".
  if (i >= N || !held[i]) return;
  // The down bit stays set, so a tap inside one frame reads down, held and up together.
  held[i] = false;
  up[i] = true;
}

template <std::size_t N>
void RawInputState::Buttons<N>::NewFrame() {
  // Held bits carry over: only the edges belong to a single frame.
  down.reset();
  up.reset();
}

// ApplyTouch stops at this many records, so adding a touch does not reallocate the vector.
RawInputState::RawInputState() { _touches.reserve(MAX_TOUCHES); }

void RawInputState::BeginFrame() {
  _keys.NewFrame();
  _mouseButtons.NewFrame();
  _controllerButtons.NewFrame();
  _mouseDelta = {0.0f, 0.0f};

  // Erase before advancing phases. The other way round, a pending end would become Ended and be
  // erased in the same call, and no reader would see it.
  std::erase_if(_touches, [](const TouchRecord& r) { return IsEnd(r.touch.phase); });
  for (TouchRecord& r : _touches) {
    r.touch.deltaPosition = {0.0f, 0.0f};
    if (r.endPending) {
      r.touch.phase = r.endPhase;
      r.endPending = false;
    } else {
      // Only a default for a resting finger; a move later in the frame turns it into Moved.
      r.touch.phase = TouchPhase::Stationary;
    }
  }
  // Mouse-as-touch switched off while the button was held: the finger it stood for is taken away.
  if (!_mouseAsTouch) {
    // Done after the loop, which would otherwise overwrite Canceled with Stationary. The next
    // BeginFrame erases the record.
    if (TouchRecord* mouse = FindLive(MOUSE_TOUCH_ID)) mouse->touch.phase = TouchPhase::Canceled;
  }
}

void RawInputState::Apply(const InputEvent& e) {
  if (const EventFilter& filter = Filter(); filter && !filter(*this, e)) return;
  const bool press =
      e.type == InputEvent::Type::KeyDown || (e.type == InputEvent::Type::ControllerButton && e.down);
  if (_holdPresses && press) return;
  if (const EventListener& listener = Listener()) listener(*this, e);
  ApplyEvent(e);
}

void RawInputState::ApplyEvent(const InputEvent& e) {
  switch (e.type) {
    case InputEvent::Type::KeyDown:
      // Code 0 is Key::None and must not become held; a code past the table is dropped by Press.
      if (e.code > 0) _keys.Press(static_cast<std::size_t>(e.code));
      break;
    case InputEvent::Type::KeyUp:
      if (e.code > 0) _keys.Release(static_cast<std::size_t>(e.code));
      break;
    case InputEvent::Type::MouseMove: {
      const Vector2 p{e.x, e.y};
      // Moves add up within a frame: x going 10, 14, 11 gives +4 and -3, so a delta of 1.
      if (_mouseSeen) _mouseDelta += p - _mousePosition;
      _mousePosition = p;
      _mouseSeen = true;
      if (_mouseAsTouch && _mouseButtons.held[Index(MouseButton::Left)]) {
        ApplyTouch(MOUSE_TOUCH_ID, TouchPhase::Moved, p);
      }
      break;
    }
    case InputEvent::Type::MouseButton: {
      if (e.code < 0) break;
      const auto button = static_cast<std::size_t>(e.code);
      if (e.down) {
        // Read this before Press sets the bit; afterwards it would be true for every valid button
        // and the mouse finger would not begin.
        const bool wasHeld = button < MOUSE_BUTTON_COUNT && _mouseButtons.held[button];
        _mouseButtons.Press(button);
        if (_mouseAsTouch && button == Index(MouseButton::Left) && !wasHeld) {
          ApplyTouch(MOUSE_TOUCH_ID, TouchPhase::Began, _mousePosition);
        }
      } else {
        _mouseButtons.Release(button);
        // No held check is needed, since ApplyTouch ignores an end for a finger that is not live.
        if (_mouseAsTouch && button == Index(MouseButton::Left)) {
          ApplyTouch(MOUSE_TOUCH_ID, TouchPhase::Ended, _mousePosition);
        }
      }
      break;
    }
    case InputEvent::Type::Touch:
      ApplyTouch(e.code, static_cast<TouchPhase>(e.extra), {e.x, e.y});
      break;
    case InputEvent::Type::Acceleration:
      _deviceAcceleration = {e.x, e.y, e.z};
      // Stays set from here on, so Acceleration() keeps to the device's reading even when that is
      // zero.
      _hasDeviceSensor = true;
      break;
    case InputEvent::Type::ControllerAcceleration:
      _controllerAcceleration = {e.x, e.y, e.z};
      break;
    case InputEvent::Type::ControllerAxis:
      // An axis keeps its last value across frames until the device reports a new one.
      if (e.code >= 0 && static_cast<std::size_t>(e.code) < CONTROLLER_AXIS_COUNT) {
        _controllerAxes[static_cast<std::size_t>(e.code)] = e.x;
      }
      break;
    case InputEvent::Type::ControllerButton:
      if (e.code < 0) break;
      if (e.down) {
        _controllerButtons.Press(static_cast<std::size_t>(e.code));
      } else {
        _controllerButtons.Release(static_cast<std::size_t>(e.code));
      }
      break;
    case InputEvent::Type::ScreenSize:
      // Both sizes must be positive or neither is taken, so width and height always come from the
      // same event.
      if (e.code > 0 && e.extra > 0) {
        _screenWidth = e.code;
        _screenHeight = e.extra;
      }
      break;
  }
}

// A touch with a pending end is not live, so a finger that taps twice in one frame gets a second
// record with the same id.
RawInputState::TouchRecord* RawInputState::FindLive(int fingerId) {
  for (TouchRecord& r : _touches) {
    if (r.touch.fingerId == fingerId && !IsEnd(r.touch.phase) && !r.endPending) return &r;
  }
  return nullptr;
}

void RawInputState::ApplyTouch(int id, TouchPhase phase, Vector2 position) {
  TouchRecord* live = FindLive(id);
  if (IsEnd(phase)) {
    if (!live) return;  // nothing to lift
    // Added rather than assigned, to keep movement already reported in this frame.
    live->touch.deltaPosition += position - live->touch.position;
    live->touch.position = position;
    if (live->touch.phase == TouchPhase::Began) {
      // Keep Began for this frame so every reader sees the press; the end shows next frame.
      live->endPending = true;
      live->endPhase = phase;
    } else {
      live->touch.phase = phase;
    }
    return;
  }
  if (!live) {
    // A move for a finger we never saw go down counts as the moment it went down.
    if (static_cast<int>(_touches.size()) >= MAX_TOUCHES) return;
    _touches.push_back({Touch{id, TouchPhase::Began, position, {0.0f, 0.0f}}});
    return;
  }
  const Vector2 delta = position - live->touch.position;
  live->touch.deltaPosition += delta;
  live->touch.position = position;
  // Began outranks Moved for its whole frame. A finger going 5, 8, 5 later on still reads Moved,
  // with a delta of 0.
  if (live->touch.phase != TouchPhase::Began && (delta.x != 0.0f || delta.y != 0.0f)) {
    live->touch.phase = TouchPhase::Moved;
  }
}

bool RawInputState::GetKey(Key key) const { return _keys.Held(Index(key)); }
// Indexing a bitset out of range is undefined, so the bound is tested first; Held() does this
// itself.
bool RawInputState::GetKeyDown(Key key) const { return Index(key) < KEY_COUNT && _keys.down[Index(key)]; }
bool RawInputState::GetKeyUp(Key key) const { return Index(key) < KEY_COUNT && _keys.up[Index(key)]; }

bool RawInputState::GetMouseButton(MouseButton b) const { return _mouseButtons.Held(Index(b)); }
bool RawInputState::GetMouseButtonDown(MouseButton b) const {
  return Index(b) < MOUSE_BUTTON_COUNT && _mouseButtons.down[Index(b)];
}
bool RawInputState::GetMouseButtonUp(MouseButton b) const {
  return Index(b) < MOUSE_BUTTON_COUNT && _mouseButtons.up[Index(b)];
}

Touch RawInputState::GetTouch(int index) const {
  if (index < 0 || index >= TouchCount()) return Touch{};
  return _touches[static_cast<std::size_t>(index)].touch;
}

bool RawInputState::FindTouch(int fingerId, Touch& out) const {
  // A live touch wins over one of the same finger that is ending this frame.
  const Touch* ending = nullptr;
  for (const TouchRecord& r : _touches) {
    if (r.touch.fingerId != fingerId) continue;
    if (!IsEnd(r.touch.phase)) {
      out = r.touch;
      return true;
    }
    ending = &r.touch;
  }
  // When nothing matches, out is left as the caller passed it.
  if (!ending) return false;
  out = *ending;
  return true;
}

Vector3 RawInputState::Acceleration() const {
  return _hasDeviceSensor ? _deviceAcceleration : _controllerAcceleration;
}

float RawInputState::GetControllerAxis(ControllerAxis axis) const {
  return Index(axis) < CONTROLLER_AXIS_COUNT ? _controllerAxes[Index(axis)] : 0.0f;
}
bool RawInputState::GetControllerButton(ControllerButton b) const {
  return _controllerButtons.Held(Index(b));
}
bool RawInputState::GetControllerButtonDown(ControllerButton b) const {
  return Index(b) < CONTROLLER_BUTTON_COUNT && _controllerButtons.down[Index(b)];
}
bool RawInputState::GetControllerButtonUp(ControllerButton b) const {
  return Index(b) < CONTROLLER_BUTTON_COUNT && _controllerButtons.up[Index(b)];
}

}  // namespace engine
