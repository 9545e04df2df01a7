// Queueing and applying device events.
#include "engine/input/input_system.h"

namespace engine {
namespace {

InputSystem* g_current = nullptr;
// A frame rarely carries more than a few dozen events; past this the queue grows once and stays.
constexpr std::size_t QUEUE_RESERVE = 256;

}  // namespace

InputSystem::InputSystem() : _previous(g_current) {
  _queue.reserve(QUEUE_RESERVE);
  g_current = this;
}

InputSystem::~InputSystem() {
  // Only restore when we are the current one; out-of-order destruction must not revive a dead one.
  if (g_current == this) g_current = _previous;
}

InputSystem* InputSystem::Current() { return g_current; }

void InputSystem::Push(const InputEvent& event) { _queue.push_back(event); }

void InputSystem::PushKeyDown(Key key) {
  Push({InputEvent::Type::KeyDown, static_cast<int>(key), 0, true, 0.0f, 0.0f, 0.0f});
}
void InputSystem::PushKeyUp(Key key) {
  Push({InputEvent::Type::KeyUp, static_cast<int>(key), 0, false, 0.0f, 0.0f, 0.0f});
}
void InputSystem::PushMouseMove(float x, float y) {
  Push({InputEvent::Type::MouseMove, 0, 0, false, x, y, 0.0f});
}
void InputSystem::PushMouseButton(MouseButton button, bool down) {
  Push({InputEvent::Type::MouseButton, static_cast<int>(button), 0, down, 0.0f, 0.0f, 0.0f});
}
void InputSystem::PushTouch(int fingerId, TouchPhase phase, float x, float y) {
  Push({InputEvent::Type::Touch, fingerId, static_cast<int>(phase), false, x, y, 0.0f});
}
void InputSystem::PushAcceleration(float x, float y, float z) {
  Push({InputEvent::Type::Acceleration, 0, 0, false, x, y, z});
}
void InputSystem::PushControllerAcceleration(float x, float y, float z) {
  Push({InputEvent::Type::ControllerAcceleration, 0, 0, false, x, y, z});
}
void InputSystem::PushControllerAxis(ControllerAxis axis, float value) {
  Push({InputEvent::Type::ControllerAxis, static_cast<int>(axis), 0, false, value, 0.0f, 0.0f});
}
void InputSystem::PushControllerButton(ControllerButton button, bool down) {
  Push({InputEvent::Type::ControllerButton, static_cast<int>(button), 0, down, 0.0f, 0.0f, 0.0f});
}
void InputSystem::PushScreenSize(int width, int height) {
  Push({InputEvent::Type::ScreenSize, width, height, false, 0.0f, 0.0f, 0.0f});
}

void InputSystem::ApplyInput() {
  _raw.BeginFrame();
  for (const InputEvent& e : _queue) _raw.Apply(e);
  _queue.clear();  // keeps its capacity
  _devices.Update(_raw);
}

}  // namespace engine
