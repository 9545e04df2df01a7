// The input service: queues device events from the platform or a script and applies them at frame start.
#pragma once

#include <vector>

#include "engine/core/engine_system.h"
#include "engine/input/desktop_mapping.h"
#include "engine/input/input_types.h"
#include "engine/input/key.h"
#include "engine/input/raw_input_state.h"
#include "engine/input/virtual_input_registry.h"

namespace engine {

// The platform (SDL) and the headless script push the same events, so a scripted run exercises the
// path real devices take. Events pushed between frames (or during one) are applied, in push order, by
// ApplyInput at the start of the next frame; the state then holds for the whole frame.
class InputSystem : public EngineSystem {
 public:
  InputSystem();
  ~InputSystem() override;
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  // The most recently constructed live instance; null when there is none.
  static InputSystem* Current();

  void PushKeyDown(Key key);
  void PushKeyUp(Key key);
  // Screen pixels with the origin at the bottom-left corner (the platform flips SDL's y).
  void PushMouseMove(float x, float y);
  void PushMouseButton(MouseButton button, bool down);
  // Began, Moved or Stationary while the finger is down, Ended or Canceled when it goes; positions
  // in screen pixels, origin bottom-left.
  void PushTouch(int fingerId, TouchPhase phase, float x, float y);
  // The phone's sensor, in g, on the axes documented at Input::Acceleration.
  void PushAcceleration(float x, float y, float z);
  // A controller's accelerometer turned into the same axes; used while no phone sensor has reported.
  void PushControllerAcceleration(float x, float y, float z);
  void PushControllerAxis(ControllerAxis axis, float value);
  void PushControllerButton(ControllerButton button, bool down);
  void PushScreenSize(int width, int height);

  // With this on, the left mouse button and pointer also act as the finger Input::MOUSE_TOUCH_ID.
  void MouseAsTouch(bool on) { _raw.MouseAsTouch(on); }
  bool MouseAsTouch() const { return _raw.MouseAsTouch(); }
  // See RawInputState::HoldPresses: from the next events applied on.
  void HoldPresses(bool on) { _raw.HoldPresses(on); }

  // FramePhase::Input: the queued events, then the desktop axes and buttons.
  void ApplyInput() override;

  const RawInputState& Raw() const { return _raw; }
  const DesktopMapping& Devices() const { return _devices; }
  VirtualInputRegistry& Virtual() { return _virtual; }
  const VirtualInputRegistry& Virtual() const { return _virtual; }

 private:
  void Push(const InputEvent& event);

  std::vector<InputEvent> _queue;
  RawInputState _raw;
  DesktopMapping _devices;
  VirtualInputRegistry _virtual{_devices};
  InputSystem* _previous = nullptr;
};

}  // namespace engine
