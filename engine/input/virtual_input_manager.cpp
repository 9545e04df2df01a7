// The virtual input facade: forwards to the current InputSystem, or reads idle without one.
#include "engine/input/virtual_input_manager.h"

#include "engine/core/log.h"
#include "engine/input/input_system.h"

namespace engine {
namespace {

// Static calls for named axes and buttons, each passed to the registry inside the current
// InputSystem. The system is looked up anew on every call, so callers hold no pointer that could
// outlive it. Each InputSystem owns its own registry, so names registered with one are not found
// once a newer one becomes current. With no system, writes are dropped and reads give false, 0 or
// null.
VirtualInputRegistry* Registry() {
  if (InputSystem* s = InputSystem::Current()) return &s->Virtual();
  // Shared by all callers, so the warning is logged once per process, not once per frame.
  static bool warned = false;
  if (!warned) {
    warned = true;
    Log::Warning("VirtualInputManager: no InputSystem is running; virtual input reads as idle");
  }
  return nullptr;
}

}  // namespace

void VirtualInputManager::RegisterVirtualAxis(std::shared_ptr<VirtualAxis> axis) {
  // Without a system the axis is not kept for later; it has to be registered again once one
  // exists.
  if (VirtualInputRegistry* r = Registry()) r->RegisterAxis(std::move(axis));
}
void VirtualInputManager::UnRegisterVirtualAxis(std::string_view name) {
  // Works by name, not by object, so a writer whose axis may have been replaced should check
  // Registered() first, as TiltInput::OnDisable does.
  if (VirtualInputRegistry* r = Registry()) r->UnRegisterAxis(name);
}
bool VirtualInputManager::AxisExists(std::string_view name) {
  VirtualInputRegistry* r = Registry();
  return r && r->AxisExists(name);
}
std::shared_ptr<VirtualAxis> VirtualInputManager::VirtualAxisReference(std::string_view name) {
  VirtualInputRegistry* r = Registry();
  return r ? r->FindAxis(name) : nullptr;
}

void VirtualInputManager::RegisterVirtualButton(std::shared_ptr<VirtualButton> button) {
  if (VirtualInputRegistry* r = Registry()) r->RegisterButton(std::move(button));
}
void VirtualInputManager::UnRegisterVirtualButton(std::string_view name) {
  if (VirtualInputRegistry* r = Registry()) r->UnRegisterButton(name);
}
bool VirtualInputManager::ButtonExists(std::string_view name) {
  VirtualInputRegistry* r = Registry();
  return r && r->ButtonExists(name);
}

// The raw flag has no effect, so GetAxis and GetAxisRaw return the same value.
float VirtualInputManager::GetAxis(std::string_view name, bool /*raw*/) {
  VirtualInputRegistry* r = Registry();
  return r ? r->GetAxis(name) : 0.0f;
}
float VirtualInputManager::GetAxisRaw(std::string_view name) { return GetAxis(name, true); }

bool VirtualInputManager::GetButton(std::string_view name) {
  // The null test must come first, as it keeps the call off a missing registry.
  VirtualInputRegistry* r = Registry();
  return r && r->GetButton(name);
}
bool VirtualInputManager::GetButtonDown(std::string_view name) {
  VirtualInputRegistry* r = Registry();
  return r && r->GetButtonDown(name);
}
bool VirtualInputManager::GetButtonUp(std::string_view name) {
  VirtualInputRegistry* r = Registry();
  return r && r->GetButtonUp(name);
}

void VirtualInputManager::SetAxis(std::string_view name, float value) {
  // With no system the value is lost, not applied when one starts.
  if (VirtualInputRegistry* r = Registry()) r->SetAxis(name, value);
}
void VirtualInputManager::ReleaseAxisOverride(std::string_view name) {
  if (VirtualInputRegistry* r = Registry()) r->ReleaseAxisOverride(name);
}
void VirtualInputManager::SetButtonDown(std::string_view name) {
  if (VirtualInputRegistry* r = Registry()) r->SetButtonDown(name);
}
void VirtualInputManager::SetButtonUp(std::string_view name) {
  if (VirtualInputRegistry* r = Registry()) r->SetButtonUp(name);
}

}  // namespace engine
