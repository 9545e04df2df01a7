// The raw input facade: forwards to the current InputSystem, or reads idle without one.
#include "engine/input/input.h"

#include "engine/core/log.h"
#include "engine/input/input_system.h"

namespace engine {
namespace {

// Answers each static query from the current InputSystem, or with an idle value when there is
// none. Every method asks State() afresh, so a system created or destroyed between two calls is
// noticed at once. All but GetAxis read the raw state directly; GetAxis goes through the system's
// virtual layer. The assertion keeps the public mouse finger id equal to the raw state's, so
// touches can be compared with either constant.
static_assert(Input::MOUSE_TOUCH_ID == RawInputState::MOUSE_TOUCH_ID);

// The result points at state owned by the running system, so callers use it within one call and do
// not keep it.
const RawInputState* State() {
  if (InputSystem* s = InputSystem::Current()) return &s->Raw();
  // Lasts for the whole run: polling every frame logs one line, and a second spell without a
  // system logs nothing more.
  static bool warned = false;
  if (!warned) {
    warned = true;
    Log::Warning("Input: no InputSystem is running; input reads as idle");
  }
  return nullptr;
}

}  // namespace

bool Input::GetKey(Key key) {
  const RawInputState* s = State();
  return s && s->GetKey(key);
}
bool Input::GetKeyDown(Key key) {
  const RawInputState* s = State();
  return s && s->GetKeyDown(key);
}
bool Input::GetKeyUp(Key key) {
  const RawInputState* s = State();
  return s && s->GetKeyUp(key);
}

Vector2 Input::MousePosition() {
  const RawInputState* s = State();
  return s ? s->MousePosition() : Vector2{0.0f, 0.0f};
}
Vector2 Input::MouseDelta() {
  const RawInputState* s = State();
  return s ? s->MouseDelta() : Vector2{0.0f, 0.0f};
}
bool Input::GetMouseButton(MouseButton button) {
  const RawInputState* s = State();
  return s && s->GetMouseButton(button);
}
bool Input::GetMouseButtonDown(MouseButton button) {
  const RawInputState* s = State();
  return s && s->GetMouseButtonDown(button);
}
bool Input::GetMouseButtonUp(MouseButton button) {
  const RawInputState* s = State();
  return s && s->GetMouseButtonUp(button);
}
bool Input::MouseAsTouch() {
  const RawInputState* s = State();
  return s && s->MouseAsTouch();
}

int Input::TouchCount() {
  const RawInputState* s = State();
  // Zero keeps a loop over the touches from running at all.
  return s ? s->TouchCount() : 0;
}
Touch Input::GetTouch(int index) {
  const RawInputState* s = State();
  return s ? s->GetTouch(index) : Touch{};
}
bool Input::FindTouch(int fingerId, Touch& out) {
  const RawInputState* s = State();
  // Without a system, out stays as the caller left it.
  return s && s->FindTouch(fingerId, out);
}

Vector3 Input::Acceleration() {
  const RawInputState* s = State();
  // Zero also stands for a missing sensor, so callers need no separate case for a missing system.
  return s ? s->Acceleration() : Vector3{0.0f, 0.0f, 0.0f};
}

float Input::GetControllerAxis(ControllerAxis axis) {
  const RawInputState* s = State();
  return s ? s->GetControllerAxis(axis) : 0.0f;
}
bool Input::GetControllerButton(ControllerButton button) {
  const RawInputState* s = State();
  return s && s->GetControllerButton(button);
}
bool Input::GetControllerButtonDown(ControllerButton button) {
  const RawInputState* s = State();
  return s && s->GetControllerButtonDown(button);
}
bool Input::GetControllerButtonUp(ControllerButton button) {
  const RawInputState* s = State();
  return s && s->GetControllerButtonUp(button);
}

float Input::GetAxis(std::string_view name) {
  // State() is called for its null test and its warning; once it passes, Current() below cannot be
  // null.
  if (!State()) return 0.0f;
  return InputSystem::Current()->Virtual().GetDeviceAxis(name);
}

int Input::ScreenWidth() {
  const RawInputState* s = State();
  // The idle size is the default screen rather than zero, so code that divides by it still gets
  // finite numbers.
  return s ? s->ScreenWidth() : RawInputState::DEFAULT_SCREEN_WIDTH;
}
int Input::ScreenHeight() {
  const RawInputState* s = State();
  return s ? s->ScreenHeight() : RawInputState::DEFAULT_SCREEN_HEIGHT;
}

}  // namespace engine
