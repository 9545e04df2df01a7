// The devices' state for one frame (keys, mouse, touches, acceleration, controller, screen), built from
// events.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/math_types.h"
#include "engine/input/input_types.h"
#include "engine/input/key.h"

namespace engine {

// One queued device event. Plain data, so the queue never allocates once reserved.
struct InputEvent {
  enum class Type : std::uint8_t {
    KeyDown,
    KeyUp,
    MouseMove,
    MouseButton,
    Touch,
    Acceleration,
    ControllerAcceleration,
    ControllerAxis,
    ControllerButton,
    ScreenSize,
  };
  Type type = Type::KeyDown;
  int code = 0;   // key, mouse or controller button, controller axis, finger id, or screen width
  int extra = 0;  // touch phase, or screen height
  bool down = false;
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

class RawInputState {
 public:
  // The mouse as a finger (desktop testing of touch UIs) uses this finger id.
  static constexpr int MOUSE_TOUCH_ID = 100;
  static constexpr int DEFAULT_SCREEN_WIDTH = 1280;
  static constexpr int DEFAULT_SCREEN_HEIGHT = 720;

  // Process-wide hooks on the events every input state applies, for tools. The filter sees each event
  // first and drops it by returning false (an overlay that takes some keys); the listener hears each
  // event that was applied (a recorder). Both get the state the event is for, as it was before the
  // event. Null removes a hook. Game thread only; neither may push input from inside the call.
  using EventFilter = std::function<bool(const RawInputState& state, const InputEvent& event)>;
  using EventListener = std::function<void(const RawInputState& state, const InputEvent& event)>;
  static void SetEventFilter(EventFilter filter);
  static void SetEventListener(EventListener listener);

  RawInputState();

  // Starts a frame: forgets last frame's downs, ups and deltas and moves touches on a phase.
  void BeginFrame();
  void Apply(const InputEvent& event);

  // Held includes a key that went down and up again inside this frame, so a tap is seen by readers
  // that only look at "held".
  bool GetKey(Key key) const;
  bool GetKeyDown(Key key) const;
  bool GetKeyUp(Key key) const;

  Vector2 MousePosition() const { return _mousePosition; }
  Vector2 MouseDelta() const { return _mouseDelta; }
  bool GetMouseButton(MouseButton button) const;
  bool GetMouseButtonDown(MouseButton button) const;
  bool GetMouseButtonUp(MouseButton button) const;
  bool MouseAsTouch() const { return _mouseAsTouch; }
  void MouseAsTouch(bool on) { _mouseAsTouch = on; }

  // While on, key and controller-button presses are dropped after the filter, before the listener:
  // something drawn over the game (a full-screen ad) takes them. Releases still pass, so nothing
  // pressed before stays held; the mouse and touches are the overlay's own and pass.
  void HoldPresses(bool on) { _holdPresses = on; }

  int TouchCount() const { return static_cast<int>(_touches.size()); }
  Touch GetTouch(int index) const;                 // a default Touch (fingerId -1) outside 0..TouchCount()-1
  bool FindTouch(int fingerId, Touch& out) const;  // the finger's touch of this frame, live or ending

  Vector3 Acceleration() const;  // the phone's sensor once it has reported, else the controller's
  bool HasDeviceSensor() const { return _hasDeviceSensor; }

  float GetControllerAxis(ControllerAxis axis) const;
  bool GetControllerButton(ControllerButton button) const;
  bool GetControllerButtonDown(ControllerButton button) const;
  bool GetControllerButtonUp(ControllerButton button) const;

  int ScreenWidth() const { return _screenWidth; }
  int ScreenHeight() const { return _screenHeight; }

 private:
  struct TouchRecord {
    Touch touch;
    bool endPending = false;  // began and ended inside one frame: Began now, the end next frame
    TouchPhase endPhase = TouchPhase::Ended;
  };

  // Held, went down, went up: one set of bits per device, updated the same way.
  template <std::size_t N>
  struct Buttons {
    std::bitset<N> held, down, up;
    void Press(std::size_t i);
    void Release(std::size_t i);
    void NewFrame();
    bool Held(std::size_t i) const { return i < N && (held[i] || down[i]); }
  };

  void ApplyEvent(const InputEvent& event);
  void ApplyTouch(int id, TouchPhase phase, Vector2 position);
  TouchRecord* FindLive(int fingerId);

  Buttons<KEY_COUNT> _keys;
  Buttons<MOUSE_BUTTON_COUNT> _mouseButtons;
  Buttons<CONTROLLER_BUTTON_COUNT> _controllerButtons;
  Vector2 _mousePosition{0.0f, 0.0f};
  Vector2 _mouseDelta{0.0f, 0.0f};
  bool _mouseSeen = false;  // the first position sets the pointer without a jump in the delta
  bool _mouseAsTouch = false;
  bool _holdPresses = false;
  std::vector<TouchRecord> _touches;
  Vector3 _deviceAcceleration{0.0f, 0.0f, 0.0f};
  Vector3 _controllerAcceleration{0.0f, 0.0f, 0.0f};
  bool _hasDeviceSensor = false;
  std::array<float, CONTROLLER_AXIS_COUNT> _controllerAxes{};
  int _screenWidth = DEFAULT_SCREEN_WIDTH;
  int _screenHeight = DEFAULT_SCREEN_HEIGHT;
};

}  // namespace engine
