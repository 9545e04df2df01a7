// A named button that a component presses and releases (on-screen buttons, scripts).
#pragma once

#include <cstdint>
#include <string>

namespace engine {

// A press made during a frame reads "down" for the whole of the next frame (and a press made between
// frames, by a script, for the coming frame), so every reader sees it exactly once whatever order the
// components run in. A press and release inside one frame still reads down, held and up in that next
// frame.
class VirtualButton {
 public:
  explicit VirtualButton(std::string name) : _name(std::move(name)) {}

  const std::string& Name() const { return _name; }
  void Pressed();   // a press while held is ignored
  void Released();  // a release while not held is ignored

  bool GetButton() const;
  bool GetButtonDown() const;
  bool GetButtonUp() const;
  bool Registered() const { return _registered; }

 private:
  friend class VirtualInputRegistry;

  static constexpr std::int64_t NEVER = -1000;

  std::string _name;
  bool _held = false;
  std::int64_t _pressedFrame = NEVER;
  std::int64_t _releasedFrame = NEVER;
  bool _registered = false;
};

}  // namespace engine
