// Virtual button presses, counted by frame so "went down" lasts exactly one frame.
#include "engine/input/virtual_button.h"

#include "engine/core/time.h"

namespace engine {

void VirtualButton::Pressed() {
  if (_held) return;
  _held = true;
  _pressedFrame = Time::FrameCount();
}

void VirtualButton::Released() {
  if (!_held) return;
  _held = false;
  _releasedFrame = Time::FrameCount();
}

bool VirtualButton::GetButton() const { return _held || GetButtonDown(); }
bool VirtualButton::GetButtonDown() const { return _pressedFrame == Time::FrameCount() - 1; }
bool VirtualButton::GetButtonUp() const { return _releasedFrame == Time::FrameCount() - 1; }

}  // namespace engine
