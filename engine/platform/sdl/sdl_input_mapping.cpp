// The scan-code table (one case per engine key) and the controller value conversions.
#include "engine/platform/sdl/sdl_input_mapping.h"

#include <algorithm>

#include <SDL.h>

namespace engine {

// Converts raw SDL readings into engine values: scan codes to keys, stick and trigger integers to
// floats, accelerometer readings to gravity in g. The functions keep no state, so each result
// depends on the arguments alone. Key lookup tries three contiguous runs by offset, then a switch
// for the rest. The offsets need Key to list A to Z, Digit1 to Digit9 and F1 to F12 consecutively,
// in SDL's order.
Key SdlInputMapping::FromScancode(int scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    return static_cast<Key>(static_cast<int>(Key::A) + (scancode - SDL_SCANCODE_A));
  }
  // SDL places 0 after 9, so zero falls outside this run and has its own case below.
  // SDL_SCANCODE_3 is two past 1 and gives Digit1 + 2.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
    return static_cast<Key>(static_cast<int>(Key::Digit1) + (scancode - SDL_SCANCODE_1));
  }
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
    return static_cast<Key>(static_cast<int>(Key::F1) + (scancode - SDL_SCANCODE_F1));
  }
  switch (scancode) {
    case SDL_SCANCODE_0:
      return Key::Digit0;
    case SDL_SCANCODE_SPACE:
      return Key::Space;
    case SDL_SCANCODE_RETURN:
      return Key::Return;
    case SDL_SCANCODE_ESCAPE:
      return Key::Escape;
    case SDL_SCANCODE_TAB:
      return Key::Tab;
    case SDL_SCANCODE_BACKSPACE:
      return Key::Backspace;
    case SDL_SCANCODE_DELETE:
      return Key::Delete;
    case SDL_SCANCODE_INSERT:
      return Key::Insert;
    case SDL_SCANCODE_HOME:
      return Key::Home;
    case SDL_SCANCODE_END:
      return Key::End;
    case SDL_SCANCODE_PAGEUP:
      return Key::PageUp;
    case SDL_SCANCODE_PAGEDOWN:
      return Key::PageDown;
    case SDL_SCANCODE_UP:
      return Key::Up;
    case SDL_SCANCODE_DOWN:
      return Key::Down;
    case SDL_SCANCODE_LEFT:
      return Key::Left;
    case SDL_SCANCODE_RIGHT:
      return Key::Right;
    case SDL_SCANCODE_LSHIFT:
      return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT:
      return Key::RightShift;
    case SDL_SCANCODE_LCTRL:
      return Key::LeftControl;
    case SDL_SCANCODE_RCTRL:
      return Key::RightControl;
    case SDL_SCANCODE_LALT:
      return Key::LeftAlt;
    case SDL_SCANCODE_RALT:
      return Key::RightAlt;
    case SDL_SCANCODE_CAPSLOCK:
      return Key::CapsLock;
    case SDL_SCANCODE_MINUS:
      return Key::Minus;
    case SDL_SCANCODE_EQUALS:
      return Key::Equals;
    case SDL_SCANCODE_LEFTBRACKET:
      return Key::LeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET:
      return Key::RightBracket;
    case SDL_SCANCODE_BACKSLASH:
      return Key::Backslash;
    case SDL_SCANCODE_SEMICOLON:
      return Key::Semicolon;
    case SDL_SCANCODE_APOSTROPHE:
      return Key::Quote;
    case SDL_SCANCODE_GRAVE:
      return Key::Backquote;
    case SDL_SCANCODE_COMMA:
      return Key::Comma;
    case SDL_SCANCODE_PERIOD:
      return Key::Period;
    case SDL_SCANCODE_SLASH:
      return Key::Slash;
    // Kept distinct from Return; the other keypad keys end in None.
    case SDL_SCANCODE_KP_ENTER:
      return Key::KeypadEnter;
    default:
      return Key::None;
  }
}

float SdlInputMapping::Stick(std::int16_t raw, bool yAxis) {
  // The negative range is one longer: -32768 / 32767 is just below -1, so the clamp holds it at
  // -1. On the y axis that becomes +1.
  const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
  return yAxis ? -v : v;
}

float SdlInputMapping::Trigger(std::int16_t raw) {
  // A negative reading counts as released; 16384 gives about 0.5.
  return std::clamp(static_cast<float>(raw) / 32767.0f, 0.0f, 1.0f);
}

Vector3 SdlInputMapping::ControllerAcceleration(const float sdl[3]) {
  const float g = SDL_STANDARD_GRAVITY;
  // The middle term keeps its sign because the axis change and the turn from holding force to
  // gravity each negate it. A reading of (0, g, 0) gives z = -1.
  return {-sdl[0] / g, sdl[2] / g, -sdl[1] / g};
}

}  // namespace engine
