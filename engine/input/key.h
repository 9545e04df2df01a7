// Keyboard keys by physical position, with the names scripts, scene files and the controls table use.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

namespace engine {

// A key is the physical key at that place on a US layout (a scan code), not the character it types:
// "W" is the key above "S" on every layout, so W/A/S/D steer the same on AZERTY or Dvorak.
enum class Key {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  Space, Return, Escape, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
  Up, Down, Left, Right,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt, CapsLock,
  Minus, Equals, LeftBracket, RightBracket, Backslash, Semicolon, Quote, Backquote, Comma, Period, Slash,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  KeypadEnter,
};

inline constexpr std::size_t KEY_COUNT = static_cast<std::size_t>(Key::KeypadEnter) + 1;

// The key's name ("W", "LeftShift"); "None" for Key::None and for values outside the enumeration.
const char* KeyName(Key key);
// The key with that name, compared without regard to case; Key::None when there is none.
Key KeyFromName(std::string_view name);

template <class E>
struct EnumNames;

// Names for scene files (a KeyButton's keys); the same table KeyName reads.
template <>
struct EnumNames<Key> {
  static constexpr std::array<std::pair<Key, const char*>, KEY_COUNT> values{{
      {Key::None, "None"},
      {Key::A, "A"}, {Key::B, "B"}, {Key::C, "C"}, {Key::D, "D"}, {Key::E, "E"}, {Key::F, "F"},
      {Key::G, "G"}, {Key::H, "H"}, {Key::I, "I"}, {Key::J, "J"}, {Key::K, "K"}, {Key::L, "L"},
      {Key::M, "M"}, {Key::N, "N"}, {Key::O, "O"}, {Key::P, "P"}, {Key::Q, "Q"}, {Key::R, "R"},
      {Key::S, "S"}, {Key::T, "T"}, {Key::U, "U"}, {Key::V, "V"}, {Key::W, "W"}, {Key::X, "X"},
      {Key::Y, "Y"}, {Key::Z, "Z"},
      {Key::Digit0, "Digit0"}, {Key::Digit1, "Digit1"}, {Key::Digit2, "Digit2"}, {Key::Digit3, "Digit3"},
      {Key::Digit4, "Digit4"}, {Key::Digit5, "Digit5"}, {Key::Digit6, "Digit6"}, {Key::Digit7, "Digit7"},
      {Key::Digit8, "Digit8"}, {Key::Digit9, "Digit9"},
      {Key::Space, "Space"}, {Key::Return, "Return"}, {Key::Escape, "Escape"}, {Key::Tab, "Tab"},
      {Key::Backspace, "Backspace"}, {Key::Delete, "Delete"}, {Key::Insert, "Insert"}, {Key::Home, "Home"},
      {Key::End, "End"}, {Key::PageUp, "PageUp"}, {Key::PageDown, "PageDown"},
      {Key::Up, "Up"}, {Key::Down, "Down"}, {Key::Left, "Left"}, {Key::Right, "Right"},
      {Key::LeftShift, "LeftShift"}, {Key::RightShift, "RightShift"}, {Key::LeftControl, "LeftControl"},
      {Key::RightControl, "RightControl"}, {Key::LeftAlt, "LeftAlt"}, {Key::RightAlt, "RightAlt"},
      {Key::CapsLock, "CapsLock"},
      {Key::Minus, "Minus"}, {Key::Equals, "Equals"}, {Key::LeftBracket, "LeftBracket"},
      {Key::RightBracket, "RightBracket"}, {Key::Backslash, "Backslash"}, {Key::Semicolon, "Semicolon"},
      {Key::Quote, "Quote"}, {Key::Backquote, "Backquote"}, {Key::Comma, "Comma"}, {Key::Period, "Period"},
      {Key::Slash, "Slash"},
      {Key::F1, "F1"}, {Key::F2, "F2"}, {Key::F3, "F3"}, {Key::F4, "F4"}, {Key::F5, "F5"}, {Key::F6, "F6"},
      {Key::F7, "F7"}, {Key::F8, "F8"}, {Key::F9, "F9"}, {Key::F10, "F10"}, {Key::F11, "F11"}, {Key::F12, "F12"},
      {Key::KeypadEnter, "KeypadEnter"},
  }};
};

}  // namespace engine
