// The virtual input manager's state: registered axes and buttons, script-held axes, and the combined reads.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class DesktopMapping;
class VirtualAxis;
class VirtualButton;

// One per InputSystem. Every source of a name counts at once: an axis reads whichever of the desktop
// mapping (keyboard, mouse, stick), the registered virtual axis of that name and the script-held value
// has the largest magnitude (on a tie the script value, then the registered axis, then the devices);
// a button is held, down or up when any of its sources is.
class VirtualInputRegistry {
 public:
  explicit VirtualInputRegistry(const DesktopMapping& devices);
  ~VirtualInputRegistry();
  VirtualInputRegistry(const VirtualInputRegistry&) = delete;
  VirtualInputRegistry& operator=(const VirtualInputRegistry&) = delete;

  // Replaces a registered axis of the same name; the replaced one stops counting (its Registered()
  // turns false) and its holder may keep writing to it unheard. Null is ignored.
  void RegisterAxis(std::shared_ptr<VirtualAxis> axis);
  void UnRegisterAxis(std::string_view name);  // no such axis: nothing happens
  // Registered virtual axes only: the desktop names always read but cannot be unregistered.
  bool AxisExists(std::string_view name) const;
  std::shared_ptr<VirtualAxis> FindAxis(std::string_view name) const;

  void RegisterButton(std::shared_ptr<VirtualButton> button);
  void UnRegisterButton(std::string_view name);
  bool ButtonExists(std::string_view name) const;
  std::shared_ptr<VirtualButton> FindButton(std::string_view name) const;

  float GetAxis(std::string_view name) const;  // 0 for a name nobody gives, warned once per name
  bool GetButton(std::string_view name) const;
  bool GetButtonDown(std::string_view name) const;
  bool GetButtonUp(std::string_view name) const;

  // A script-held value that competes with the other sources (so 0 does not silence the keyboard)
  // until released.
  void SetAxis(std::string_view name, float value);
  void ReleaseAxisOverride(std::string_view name);
  // Press and release the registered button of that name, registering one on the first press.
  void SetButtonDown(std::string_view name);
  void SetButtonUp(std::string_view name);

  // Drops everything registered and held (a fresh session).
  void Clear();

  // Device-only read of a desktop axis, for code that reads raw input (the free camera).
  float GetDeviceAxis(std::string_view name) const;

 private:
  struct ButtonReading {
    bool held = false;
    bool down = false;
    bool up = false;
  };
  ButtonReading ReadButton(std::string_view name) const;
  void WarnUnknown(std::string_view kind, std::string_view name) const;

  const DesktopMapping& _devices;
  std::vector<std::shared_ptr<VirtualAxis>> _axes;
  std::vector<std::shared_ptr<VirtualButton>> _buttons;
  std::vector<std::pair<std::string, float>> _overrides;
  mutable std::vector<std::string> _warnedAxes;  // one warning per unknown name, not one per read
  mutable std::vector<std::string> _warnedButtons;
};

}  // namespace engine
