// Registering virtual axes and buttons and combining every source of a name into one reading.
#include "engine/input/virtual_input_registry.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/input/desktop_mapping.h"
#include "engine/input/virtual_axis.h"
#include "engine/input/virtual_button.h"

namespace engine {
namespace {

// Works on const and non-const lists alike, giving the matching iterator kind.
template <class List>
auto FindNamed(List& list, std::string_view name) {
  // A linear search with exact, case-sensitive comparison; registering replaces by name, so there
  // is at most one match.
  return std::find_if(list.begin(), list.end(), [name](const auto& p) { return p->Name() == name; });
}

// The sign survives: -0.8 beats 0.5. On a tie the earlier value stays, so with 1 already in best,
// -1 does not replace it.
void Consider(float value, float& best) {
  if (std::fabs(value) > std::fabs(best)) best = value;
}

}  // namespace

VirtualInputRegistry::VirtualInputRegistry(const DesktopMapping& devices) : _devices(devices) {
  // Room to avoid early reallocations, not a limit on how many can be registered.
  _axes.reserve(16);
  _buttons.reserve(16);
  _overrides.reserve(8);
}

// Writers may hold their axes and buttons longer than the registry lives, so Clear() must mark
// them unregistered.
VirtualInputRegistry::~VirtualInputRegistry() { Clear(); }

void VirtualInputRegistry::RegisterAxis(std::shared_ptr<VirtualAxis> axis) {
  if (!axis) return;
  auto it = FindNamed(_axes, axis->Name());
  // The old axis is unmarked before it is overwritten, as this list may hold its last reference.
  // Marking the new one last also keeps the flag true when the same axis is registered twice.
  if (it != _axes.end()) {
    (*it)->_registered = false;
    *it = std::move(axis);
    (*it)->_registered = true;
    return;
  }
  axis->_registered = true;
  _axes.push_back(std::move(axis));
}

void VirtualInputRegistry::UnRegisterAxis(std::string_view name) {
  auto it = FindNamed(_axes, name);
  // An unknown name is ignored. For a known one the flag is cleared before the erase, while the
  // iterator is still valid.
  if (it == _axes.end()) return;
  (*it)->_registered = false;
  _axes.erase(it);
}

bool VirtualInputRegistry::AxisExists(std::string_view name) const {
  return FindNamed(_axes, name) != _axes.end();
}

// Returns shared ownership, so the caller's axis survives a later unregistration.
std::shared_ptr<VirtualAxis> VirtualInputRegistry::FindAxis(std::string_view name) const {
  auto it = FindNamed(_axes, name);
  return it == _axes.end() ? nullptr : *it;
}

// Follows RegisterAxis: a button of the same name is replaced in its slot and stops counting.
void VirtualInputRegistry::RegisterButton(std::shared_ptr<VirtualButton> button) {
  if (!button) return;
  auto it = FindNamed(_buttons, button->Name());
  if (it != _buttons.end()) {
    (*it)->_registered = false;
    *it = std::move(button);
    (*it)->_registered = true;
    return;
  }
  button->_registered = true;
  _buttons.push_back(std::move(button));
}

void VirtualInputRegistry::UnRegisterButton(std::string_view name) {
  auto it = FindNamed(_buttons, name);
  if (it == _buttons.end()) return;
  (*it)->_registered = false;
  _buttons.erase(it);
}

bool VirtualInputRegistry::ButtonExists(std::string_view name) const {
  return FindNamed(_buttons, name) != _buttons.end();
}

std::shared_ptr<VirtualButton> VirtualInputRegistry::FindButton(std::string_view name) const {
  auto it = FindNamed(_buttons, name);
  return it == _buttons.end() ? nullptr : *it;
}

// Starts from the override, then lets the registered axis and the device compete by magnitude.
// With an override of 0.3, a tilt of -0.6 and a key at 1, the result is 1.
float VirtualInputRegistry::GetAxis(std::string_view name) const {
  float best = 0.0f;
  bool known = false;
  for (const auto& [overrideName, value] : _overrides) {
    if (overrideName == name) {
      best = value;
      // An override of 0 still makes the name known, so it reads 0 without a warning.
      known = true;
      break;
    }
  }
  if (auto it = FindNamed(_axes, name); it != _axes.end()) {
    Consider((*it)->GetValue(), best);
    known = true;
  }
  float device = 0.0f;
  if (_devices.FindAxis(name, device)) {
    Consider(device, best);
    known = true;
  }
  if (!known) WarnUnknown("axis", name);
  return best;
}

// Skips overrides and registered axes, so a name that exists only as a virtual axis reads 0 here
// and warns.
float VirtualInputRegistry::GetDeviceAxis(std::string_view name) const {
  float value = 0.0f;
  if (!_devices.FindAxis(name, value)) WarnUnknown("axis", name);
  return value;
}

// Reads all three states in one pass so that the getters share the same rules. Each state is
// combined separately: releasing the device button while the virtual one is held gives both up and
// held.
VirtualInputRegistry::ButtonReading VirtualInputRegistry::ReadButton(std::string_view name) const {
  ButtonReading r;
  bool known = false;
  if (auto it = FindNamed(_buttons, name); it != _buttons.end()) {
    r = {(*it)->GetButton(), (*it)->GetButtonDown(), (*it)->GetButtonUp()};
    known = true;
  }
  DesktopMapping::ButtonState device;
  if (_devices.FindButton(name, device)) {
    r.held = r.held || device.held;
    r.down = r.down || device.down;
    r.up = r.up || device.up;
    known = true;
  }
  if (!known) WarnUnknown("button", name);
  return r;
}

bool VirtualInputRegistry::GetButton(std::string_view name) const { return ReadButton(name).held; }
bool VirtualInputRegistry::GetButtonDown(std::string_view name) const { return ReadButton(name).down; }
bool VirtualInputRegistry::GetButtonUp(std::string_view name) const { return ReadButton(name).up; }

// Updates an existing entry in place, which keeps one entry per name and lets GetAxis stop at its
// first match.
void VirtualInputRegistry::SetAxis(std::string_view name, float value) {
  for (auto& [overrideName, held] : _overrides) {
    if (overrideName == name) {
      held = value;
      return;
    }
  }
  // The name is copied because the view may not outlive the call.
  _overrides.emplace_back(std::string(name), value);
}

void VirtualInputRegistry::ReleaseAxisOverride(std::string_view name) {
  std::erase_if(_overrides, [name](const auto& o) { return o.first == name; });
}

void VirtualInputRegistry::SetButtonDown(std::string_view name) {
  std::shared_ptr<VirtualButton> button = FindButton(name);
  if (!button) {
    button = std::make_shared<VirtualButton>(std::string(name));
    // Passes a copy of the pointer, so button is still valid for the Pressed() call below.
    RegisterButton(button);
  }
  button->Pressed();
}

void VirtualInputRegistry::SetButtonUp(std::string_view name) {
  // Releasing a name that was never registered does nothing and creates no button.
  if (std::shared_ptr<VirtualButton> button = FindButton(name)) button->Released();
}

void VirtualInputRegistry::Clear() {
  // Flags go first, while the lists still reach every object. The record of warned names is kept,
  // so clearing does not repeat warnings.
  for (auto& a : _axes) a->_registered = false;
  for (auto& b : _buttons) b->_registered = false;
  _axes.clear();
  _buttons.clear();
  _overrides.clear();
}

void VirtualInputRegistry::WarnUnknown(std::string_view kind, std::string_view name) const {
  // Axes and buttons are remembered apart, so one name can warn once as each. GetAxis and
  // GetDeviceAxis share the axis list.
  std::vector<std::string>& warned = kind == "axis" ? _warnedAxes : _warnedButtons;
  if (std::find(warned.begin(), warned.end(), name) != warned.end()) return;
  Log::Warning("Input: no " + std::string(kind) + " named \"" + std::string(name) + "\"; it reads as idle");
  warned.emplace_back(name);
}

}  // namespace engine
